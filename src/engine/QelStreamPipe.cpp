/*
 * Builds a stream's modules into a chain and carries samples and state changes through it. A
 * sample enters at the front module, while the end of the stream goes straight to the packetizer.
 * Construct and a change of transport both go through BuildChain, which assembles a new chain on
 * the side and then swaps it in. Run and Pause go through ChangeState, and a failure there falls
 * back to StopModules. The clock, the RTCP control and the configuration are remembered so that
 * modules built later receive them too.
 */
#include "engine/QelStreamPipe.h"

#include <ranges>
#include <utility>

#include "engine/ModuleTable.h"
#include "logging/Logging.h"
#include "platform/Result.h"

namespace Qelcaster {
namespace {

// Must match the order in CreateModules, where the input rate control comes first.
constexpr std::size_t kPacketizerPosition = 1;

constexpr char kInternalErrorText[] = "Internal error.";
constexpr char kNoPacketizerText[] = "Can not find packetizer.";
constexpr char kNoSenderText[] = "Can not find sender for this transport.";

const char* GetStreamTitle(QelStreamType type) {
  constexpr const char* kByStreamType[] = {
      "MPEG1 System stream: ",       "MPEG2 Program stream: ",    "MPEG2 Transport stream: ",
      "MPEG4 Video stream: ",        "AAC audio stream: ",        "H.264/AVC video stream: ",
      "H.263/H.263+ video stream: ", "AMR/AMR-WB audio stream: ", "MPEG1 Audio stream: ",
      "MPEG2 Audio stream: ",        "MPEG1 Video stream: ",      "MPEG2 Video stream: ",
  };
  // The table must follow the numeric order of QelStreamType. The cast turns a negative value into
  // a large index, which the check rejects too.
  const auto index = static_cast<DWORD>(type);
  return index < std::size(kByStreamType) ? kByStreamType[index] : "Unknown stream: ";
}

}  // namespace

HRESULT CQelStreamPipe::PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) {
  PassEntrance();
  const CAutoLockCS lock(&m_dataLock);
  if (m_modules.empty()) return S_OK;
  LOG_TRACE(6, "CQelStreamPipe::PutData %d, %s", static_cast<int>(dwLength),
            FormatReferenceTime(llTime).c_str());
  return m_modules.front()->PutData(pData, dwLength, llTime);
}

HRESULT CQelStreamPipe::EndOfStream() {
  PassEntrance();
  const CAutoLockCS lock(&m_dataLock);
  return m_modules.empty() ? S_OK : m_modules[kPacketizerPosition]->EndOfStream();
}

// The lock is let go again at once. Were it held through the sample, StopModules would block on it
// while the sample waits for the clock, and would not reach the flush that ends the wait.
void CQelStreamPipe::PassEntrance() { const CAutoLockCS entrance(&m_entranceLock); }

HRESULT CQelStreamPipe::Initialize(const QelStreamDescr& stream) {
  m_stream = stream;
  return S_OK;
}

HRESULT CQelStreamPipe::SetConfig(const qelcaster_config& config) {
  SetError(kNoErrorText);
  if (config.transport == m_config.transport || m_modules.empty()) {
    RETURN_IF_FAILED(ConfigureModules(config));
  } else if (!m_bStopped || FAILED(BuildChain(config))) {
    return E_FAIL;
  }
  m_config = config;
  return S_OK;
}

HRESULT CQelStreamPipe::ConfigureModules(const qelcaster_config& config) {
  for (const ModulePtr& pModule : m_modules) {
    if (const HRESULT hr = CheckModule(*pModule, pModule->SetConfig(config)); FAILED(hr)) {
      // m_config is still the accepted configuration, as SetConfig replaces it only after success.
      // If the third module refuses, all five go back to it, including those not reached yet.
      for (const ModulePtr& pEach : m_modules) pEach->SetConfig(m_config);
      return hr;
    }
  }
  return S_OK;
}

void CQelStreamPipe::SetClock(IQelClock* pClock) {
  SetError(kNoErrorText);
  m_pClock = pClock;
  for (const ModulePtr& pModule : m_modules) pModule->SetClock(pClock);
}

void CQelStreamPipe::SetRtcpControl(IQelRtcpControl* pControl) {
  SetError(kNoErrorText);
  m_pRtcpControl = pControl;
  for (const ModulePtr& pModule : m_modules) pModule->SetRtcpControl(pControl);
}

// From the sender backwards, so that no module is fed before it is ready.
template <class Change>
HRESULT CQelStreamPipe::ChangeState(Change change) {
  // From here SetConfig refuses a new transport and ReleaseModules stops the chain first, until
  // StopModules sets the flag again.
  m_bStopped = false;
  for (const ModulePtr& pModule : m_modules | std::views::reverse) {
    if (const HRESULT hr = CheckModule(*pModule, change(*pModule)); FAILED(hr)) {
      StopModules();
      return hr;
    }
  }
  return S_OK;
}

HRESULT CQelStreamPipe::Run(LONGLONG llStartTime) {
  return ChangeState([=](IQelBaseModule& module) { return module.Run(llStartTime); });
}

HRESULT CQelStreamPipe::Pause() {
  SetError(kNoErrorText);
  if (m_modules.empty()) return S_OK;
  return ChangeState([](IQelBaseModule& module) { return module.Pause(); });
}

HRESULT CQelStreamPipe::Stop() {
  // When Pause fails, ChangeState has already stopped the modules, so nothing is left to do.
  if (SUCCEEDED(Pause())) StopModules();
  return S_OK;
}

void CQelStreamPipe::StopModules() {
  m_bStopped = true;
  if (m_modules.empty()) return;

  // The first flush releases the streaming thread, which may be waiting with the data lock held.
  // The second discards what its last sample has left half done.
  const CAutoLockCS entrance(&m_entranceLock);
  // Comes before the data lock, because the wait at a constant rate has no timeout and could keep
  // that lock held indefinitely.
  m_modules.front()->Flush();
  const CAutoLockCS lock(&m_dataLock);
  m_modules.front()->Flush();
  for (const ModulePtr& pModule : m_modules) pModule->Stop();
}

HRESULT CQelStreamPipe::GetLastError(std::string& text) {
  const CAutoLockCS lock(&m_pipeLock);
  text = m_error;
  return S_OK;
}

HRESULT CQelStreamPipe::GetAuxInfo(DWORD dwId, std::string& text) {
  if (dwId != kAuxStatusText) return E_NOTIMPL;
  const CAutoLockCS lock(&m_pipeLock);
  text = GetStreamTitle(m_stream.type) + m_error + "\r\n";
  for (const ModulePtr& pModule : m_modules) {
    // A module that has no status text to give is skipped, such as a synchronizer whose known
    // group has fewer than two members.
    if (std::string part; pModule->GetAuxInfo(dwId, part) == S_OK) text += part;
  }
  text += "\r\n";
  return S_OK;
}

HRESULT CQelStreamPipe::GetStatValue(DWORD dwId, VARIANT* pValue) {
  const CAutoLockCS lock(&m_pipeLock);
  for (const ModulePtr& pModule : m_modules) {
    // S_FALSE is a success code that here means no value, hence the exact comparison instead of
    // SUCCEEDED.
    if (pModule->GetStatValue(dwId, pValue) == S_OK) return S_OK;
  }
  return S_FALSE;
}

HRESULT CQelStreamPipe::Construct() {
  ReleaseModules();
  // Cleared after the release, since stopping the old modules may have left an error text.
  SetError(kNoErrorText);
  return BuildChain(m_config);
}

// The chain is complete before it takes the place of the old one, which a failure leaves alone.
HRESULT CQelStreamPipe::BuildChain(const qelcaster_config& config) {
  Chain chain;
  RETURN_IF_FAILED(CreateModules(config, chain));
  RETURN_IF_FAILED(ConnectChain(chain));
  ExchangeChain(std::move(chain));
  return S_OK;
}

HRESULT CQelStreamPipe::CreateModules(const qelcaster_config& config, Chain& chain) {
  CQelModuleFactory& factory = CQelModuleFactory::GetInstance();
  const auto add = [&](ModulePtr pModule, const char* szIfMissing) {
    return AddModule(std::move(pModule), szIfMissing, config, chain);
  };
  RETURN_IF_FAILED(add(factory.GetModuleByName(kInputRateControlName), kInternalErrorText));
  RETURN_IF_FAILED(add(factory.GetPacketizer(m_stream.type, config.transport), kNoPacketizerText));
  RETURN_IF_FAILED(add(factory.GetModuleByName(kOutputRateControlName), kInternalErrorText));
  RETURN_IF_FAILED(add(factory.GetModuleByName(kSynchronizerName), kInternalErrorText));
  return add(factory.GetSender(config.transport), kNoSenderText);
}

HRESULT CQelStreamPipe::AddModule(ModulePtr pModule, const char* szIfMissing,
                                  const qelcaster_config& config, Chain& chain) {
  if (!pModule) {
    SetError(szIfMissing);
    return E_FAIL;
  }
  LOG_AND_RETURN_IF_FAILED(CheckModule(*pModule, pModule->Initialize(m_stream)));
  // m_config will not do here: during a change of transport it still holds the old configuration.
  LOG_AND_RETURN_IF_FAILED(CheckModule(*pModule, pModule->SetConfig(config)));
  pModule->SetClock(m_pClock);
  pModule->SetRtcpControl(m_pRtcpControl);
  pModule->SetLock(&m_lockForModules);
  chain.push_back(std::move(pModule));
  return S_OK;
}

HRESULT CQelStreamPipe::ConnectChain(const Chain& chain) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // The links are plain pointers to the modules themselves, so moving the vector afterwards
    // leaves them valid. The last module gets null, which ends the chain.
    IQelStream* pNext = i + 1 < chain.size() ? chain[i + 1].get() : nullptr;
    RETURN_IF_FAILED(CheckModule(*chain[i], chain[i]->SetNext(pNext)));
  }
  return S_OK;
}

HRESULT CQelStreamPipe::ReplaceSender(QelTransport transport) {
  if (m_modules.empty()) return E_UNEXPECTED;
  Stop();
  Chain sender;
  RETURN_IF_FAILED(AddModule(CQelModuleFactory::GetInstance().GetSender(transport), kNoSenderText,
                             m_config, sender));

  const CAutoLockCS dataLock(&m_dataLock);
  const CAutoLockCS lock(&m_pipeLock);
  // The old sender ends up in the local chain, which is destroyed after the locks declared later
  // have been released.
  m_modules.back().swap(sender.front());
  return ConnectChain(m_modules);
}

void CQelStreamPipe::ReleaseModules() {
  if (!m_bStopped) Stop();
  ExchangeChain({});
}

// No sample waits in a stopped chain, so the data lock is soon had. The old modules go back to
// the factory when the locks have been let go.
void CQelStreamPipe::ExchangeChain(Chain chain) {
  const CAutoLockCS entrance(&m_entranceLock);
  const CAutoLockCS dataLock(&m_dataLock);
  const CAutoLockCS lock(&m_pipeLock);
  // The old modules pass into the by-value parameter, which outlives the three local locks.
  m_modules.swap(chain);
}

void CQelStreamPipe::SetError(std::string text) {
  const CAutoLockCS lock(&m_pipeLock);
  m_error = std::move(text);
}

HRESULT CQelStreamPipe::CheckModule(IQelBaseModule& module, HRESULT hr) {
  if (FAILED(hr)) SetError(GetErrorText(module));
  return hr;
}

}  // namespace Qelcaster
