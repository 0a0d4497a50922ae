/*
 * Registers the module that lies beside the test program, creates its objects through COM and
 * drives a filter in a graph. A test connects sources, sets parameters and then runs the graph;
 * failures in these steps become exceptions, so a test need not check each call.
 */
#include "support/ModuleHost.h"

#include <filesystem>
#include <stdexcept>

#include "platform/Handle.h"
#include "platform/Module.h"
#include "support/Wait.h"

namespace Support {
namespace {

const std::wstring kSettingsRoot = L"Software\\Brenlik\\Brenlik Qelcaster\\";

std::filesystem::path GetProgramPath() { return GetModulePath(nullptr); }

}  // namespace

std::wstring GetBuiltModulePath() { return GetProgramPath().replace_filename(L"Qelcaster.ax"); }

bool RegisterBuiltModule(bool bRegister) {
  // The path is quoted because it may contain blanks. The string is not const, as CreateProcessW
  // may write to its command line.
  std::wstring command =
      (bRegister ? L"regsvr32 /s \"" : L"regsvr32 /s /u \"") + GetBuiltModulePath() + L'"';
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return false;
  }
  const CHandle thread(started.hThread);
  const CHandle process(started.hProcess);
  WaitForSingleObject(process.Get(), kDeadlineMs);
  DWORD dwExitCode = 0;
  // If the wait times out, the exit code is STILL_ACTIVE, which is not 0, so this counts as
  // failure.
  return GetExitCodeProcess(process.Get(), &dwExitCode) && dwExitCode == 0;
}

CComPtr<IUnknown> CreateFromModule(REFCLSID clsid) {
  // Runs once per process. A failure is remembered too, and each later call throws without another
  // try.
  static const bool bRegistered = RegisterBuiltModule();
  CComPtr<IUnknown> pObject;
  if (!bRegistered || FAILED(pObject.CreateInstance(clsid))) {
    throw std::runtime_error("cannot create an object of Qelcaster.ax");
  }
  return pObject;
}

StoredSettings::StoredSettings()
    : host(kSettingsRoot + GetProgramPath().filename().wstring()),
      defaults(kSettingsRoot + L"Default") {}

TestSource& ModuleHost::Connect(CMediaType type) {
  TestSource& source = m_graph.AddSource(std::move(type));
  if (FAILED(m_graph.Connect(source))) throw std::runtime_error("the filter refuses the source");
  return source;
}

void ModuleHost::SendTo(WORD wPort, QelValue::Transport transport) {
  m_params.Set(QelParam::kTransport, transport);
  m_params.Set(QelParam::kAddress, L"127.0.0.1");
  for (const GUID& id : {QelParam::kPort, QelParam::kVideoPort, QelParam::kAudioPort})
    m_params.Set(id, wPort);
  // The values set above are only pending; this call commits them together with its own.
  Apply(QelParam::kBitrateSmoothing, QelValue::kOff);
}

void ModuleHost::Apply(const GUID& id, int nValue) {
  // Stricter than FAILED: a success code other than S_OK throws as well.
  if (m_params.Apply(id, nValue) != S_OK) throw std::runtime_error("the filter refuses a setting");
}

void ModuleHost::RunGraph() {
  OAFilterState state = State_Stopped;
  // Run may return before the graph has changed state, so GetState waits for it. A change still
  // under way gives a success code other than S_OK.
  if (FAILED(m_graph.Control().Run()) || m_graph.Control().GetState(kDeadlineMs, &state) != S_OK) {
    throw std::runtime_error("the graph does not run");
  }
}

}  // namespace Support
