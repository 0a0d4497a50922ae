/*
 * Formats log lines and sends them to the debugger and to an optional file. Log and LogAt each
 * check a condition of their own, Write finds the category and formats the message, and WriteLine
 * adds module, time and place and puts the line out under the lock. LogOutput::Instance makes the
 * one log on first use and hands out g_silentLog when there is none, so its callers need no check.
 */
#include "logging/Logging.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Module.h"
#include "platform/Result.h"
#include "wintools/FileVersion.h"
#include "wintools/Strings.h"

using WinTools::FormatString;

namespace {

constexpr std::size_t kMaxMessageSize = 10'240;

INIT_ONCE g_creation = INIT_ONCE_STATIC_INIT;
std::atomic<LogOutput*> g_pOutput = nullptr;
// Static objects that are destroyed after the log may still have something to say. This one is
// made before all others, and so outlives them.
[[gnu::init_priority(101)]] Logging g_silentLog;

std::string DescribeVersion(const std::string& modulePath) {
  const std::optional<std::string> version = WinTools::ReadFileVersion(modulePath);
  return version ? " version " + *version : "";
}

std::string DescribeSystem() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // From Windows 8.1 on, the answer depends on the versions that the program's manifest names, and
  // may be lower than the real one.
  if (!GetVersionExA(&info)) return {};
  return FormatString(
      "OS version: MajorVersion %lu, MinorVersion %lu, BuildNumber %lu, PlatformId %lu, "
      "CSDVersion %s",
      info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId,
      info.szCSDVersion);
}

std::string MakeHeader(const std::string& modulePath) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return FormatString("Log of %s at time %d/%d/%d %d:%d:%d", GetFileName(modulePath.c_str()),
                      now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond) +
         DescribeVersion(modulePath) + " \n\t\t" + DescribeSystem();
}

// The time of day, then the performance counter within its second, which tells short intervals.
std::string DescribeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string text = FormatString(" %d:%d:%d ", now.wHour, now.wMinute, now.wSecond);

  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  if (QueryPerformanceFrequency(&frequency) && QueryPerformanceCounter(&counter)) {
    // With a frequency of 10,000,000 and a counter of 123,456,789 the remainder is 3,456,789,
    // written as 0.345679. The counter's seconds need not start with those of the clock.
    text += FormatString("%f ", static_cast<float>(counter.QuadPart % frequency.QuadPart) /
                                    static_cast<float>(frequency.QuadPart));
  }
  return text;
}

}  // namespace

Logging::Logging(const std::string& modulePath)
    : m_moduleName(GetFileName(modulePath.c_str())),
      m_settings(LogSettings::Load(modulePath)),
      m_bAnyLevel(std::ranges::max(m_settings.levels) != 0) {
  // With every category off, no file is opened and no header written.
  if (!m_bAnyLevel) return;

  if (m_settings.bEnableInRelease && !m_settings.filePath.empty()) {
    // Opened for appending only, so that several processes can share the file.
    m_file.Reset(CreateFileA(m_settings.filePath.c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  // Calls WriteLine directly, because FindCategory turns down level 0.
  WriteLine(0, 0, __FILE__, __LINE__, MakeHeader(modulePath).c_str());
}

void Logging::Log(DWORD dwMask, DWORD dwLevel, const char* szFormat, ...) {
  if (!m_file) return;
  std::va_list arguments;
  va_start(arguments, szFormat);
  Write(dwMask, dwLevel, "", 0, szFormat, arguments);
  va_end(arguments);
}

void Logging::LogAt(DWORD dwMask, DWORD dwLevel, const char* szFile, int nLine,
                    const char* szFormat, ...) {
  if (!m_settings.bEnableInRelease) return;
  std::va_list arguments;
  va_start(arguments, szFormat);
  Write(dwMask, dwLevel, szFile, nLine, szFormat, arguments);
  va_end(arguments);
}

std::optional<std::size_t> Logging::FindCategory(DWORD dwMask, DWORD dwLevel) const {
  // Level 0 would otherwise pass for a category that is switched off, as 0 >= 0.
  if (dwLevel == 0) return std::nullopt;
  for (std::size_t i = 0; i < m_settings.levels.size(); ++i) {
    // The lowest bit that passes names the line. For mask 0x012 and level 3, with TRACE at 2 and
    // ERROR at 5, bit 1 fails and 4 is returned.
    if ((dwMask >> i & 1) && m_settings.levels[i] >= dwLevel) return i;
  }
  return std::nullopt;
}

void Logging::Write(DWORD dwMask, DWORD dwLevel, const char* szFile, int nLine,
                    const char* szFormat, std::va_list arguments) {
  const std::optional<std::size_t> category = FindCategory(dwMask, dwLevel);
  if (!category) return;

  char szMessage[kMaxMessageSize];
  // A longer message is cut to 10,239 characters and the terminator.
  std::vsnprintf(szMessage, sizeof(szMessage), szFormat, arguments);
  WriteLine(*category, dwLevel, szFile, nLine, szMessage);
}

void Logging::WriteLine(std::size_t category, DWORD dwLevel, const char* szFile, int nLine,
                        const char* szMessage) {
  // Taken before the time is read, so that lines are written in the order in which they are
  // stamped.
  const CAutoLock lock(this);
  CatchAll([&] {
    const std::string line =
        m_moduleName + DescribeNow() +
        FormatString("%s:%lu\t %s:%d (tid 0x%lX)\t%s\n", kLogCategoryNames[category], dwLevel,
                     GetFileName(szFile), nLine, GetCurrentThreadId(), szMessage);
    OutputDebugStringA(line.c_str());

    DWORD dwWritten = 0;
    if (m_file) {
      // The whole line goes in one call, as another process may append between two.
      WriteFile(m_file.Get(), line.data(), static_cast<DWORD>(line.size()), &dwWritten, nullptr);
    }
    return S_OK;
  });
}

LogOutput::LogOutput() : m_log(WideToAnsi(GetModulePath(GetModuleInstance()))) {}

LogOutput::~LogOutput() = default;

// Not a local static, whose guard would start the thread library: see filter/EntryPoints.cpp.
Logging& LogOutput::Instance() {
  // A FALSE from here leaves g_creation undone, so the next call tries again.
  const auto create = [](INIT_ONCE*, void*, void**) -> BOOL {
    return SUCCEEDED(CatchAll([] {
      g_pOutput = new LogOutput;
      // The pointer is cleared before the log is destroyed, and g_creation stays done, so a later
      // call makes no second log but gets g_silentLog.
      std::atexit([] { delete g_pOutput.exchange(nullptr); });
      return S_OK;
    }));
  };
  if (!g_pOutput) InitOnceExecuteOnce(&g_creation, create, nullptr, nullptr);
  // Read once, so that the test and the use see the same pointer.
  LogOutput* pOutput = g_pOutput;
  return pOutput ? pOutput->m_log : g_silentLog;
}
