#include "engine/QelEngine.h"

#include <algorithm>
#include <list>
#include <utility>

#include "engine/QelSynchronizer.h"
#include "engine/sdp/QelSdpMaker.h"
#include "logging/Logging.h"
#include "platform/Result.h"

namespace Qelcaster {

EnginePtr CreateEngine(const qelcaster_config& config) {
  EnginePtr pEngine;
  const HRESULT hr = LOG_IF_FAILED(CatchAll([&] {
    pEngine.reset(new CQelEngine);
    return pEngine->PutConfig(config);
  }));
  return SUCCEEDED(hr) ? std::move(pEngine) : nullptr;
}

CQelEngine::~CQelEngine() {
  CatchAll([this] { return StopEngine(); });
}

HRESULT CQelEngine::Release() {
  delete this;
  return S_OK;
}

HRESULT CQelEngine::RunEngine() {
  const CAutoLockCS control(&m_controlLock);

  // A stopped pipe neither paces nor sends. Let in before the run, a file source would pour a
  // good part of its file away in that moment.
  std::list<CAutoLockCS> closedEntrances;
  for (const PipePtr& pPipe : m_pipes) closedEntrances.emplace_back(pPipe->GetEntranceLock());

  StopEngine();
  if (m_pInternalClock) m_pInternalClock->Start();
  for (const PipePtr& pPipe : m_pipes) LOG_AND_RETURN_IF_FAILED(pPipe->Run(0));
  if (m_config.bSendAnnounces) LOG_AND_RETURN_IF_FAILED(m_sapSender.Start());
  if (m_config.bEnableRtcp) m_rtcpEngine.Start();
  m_bRunning = true;
  return S_OK;
}

HRESULT CQelEngine::PauseEngine() {
  const CAutoLockCS control(&m_controlLock);
  SetError(kClearText);
  m_rtcpEngine.Stop();

  HRESULT hr = S_OK;
  for (const PipePtr& pPipe : m_pipes) {
    hr = CheckPipe(*pPipe, pPipe->Pause());
    if (FAILED(hr)) break;
  }
  m_pSyncGroup->SetTime(kNoTime);
  if (m_pInternalClock) m_pInternalClock->Stop();
  return hr;
}

HRESULT CQelEngine::StopEngine() {
  const CAutoLockCS control(&m_controlLock);
  if (m_pInternalClock) m_pInternalClock->Reset();
  SetError(kClearText);

  // RTCP may have been switched off since the run that started it.
  if (m_config.bEnableRtcp || m_rtcpEngine.IsRunning()) m_rtcpEngine.StopAndSendBye();
  for (const PipePtr& pPipe : m_pipes) pPipe->Stop();
  m_sapSender.Terminate();

  m_pSyncGroup->SetTime(0);
  m_bRunning = false;
  return S_OK;
}

HRESULT CQelEngine::SetClock(IQelClock* pClock) {
  const CAutoLockCS control(&m_controlLock);
  for (const PipePtr& pPipe : m_pipes) pPipe->SetClock(pClock);
  return S_OK;
}

IQelBaseModule* CQelEngine::AddMediaStream(const QelStreamDescr& stream) {
  const CAutoLockCS control(&m_controlLock);
  SetError(kClearText);
  auto pPipe = std::make_unique<CQelStreamPipe>();
  if (FAILED(CheckPipe(*pPipe, BuildPipe(*pPipe, stream)))) return nullptr;
  {
    const CAutoLockCS lock(&m_engineLock);
    m_pipes.push_back(std::move(pPipe));
  }
  UpdateAnnounces();
  UpdateSyncGroup();
  return m_pipes.back().get();
}

HRESULT CQelEngine::BuildPipe(CQelStreamPipe& pipe, const QelStreamDescr& stream) {
  RETURN_IF_FAILED(pipe.Initialize(stream));
  RETURN_IF_FAILED(pipe.SetConfig(m_config));
  pipe.SetClock(m_pInternalClock.get());
  pipe.SetRtcpControl(&m_rtcpEngine);
  return pipe.Construct();
}

void CQelEngine::RemoveMediaStream(IQelBaseModule* pPipe) {
  const CAutoLockCS control(&m_controlLock);
  TakePipe(pPipe).reset();
  UpdateAnnounces();
  UpdateSyncGroup();
}

CQelEngine::PipePtr CQelEngine::TakePipe(const IQelBaseModule* pPipe) {
  const CAutoLockCS lock(&m_engineLock);
  const auto it = std::ranges::find(m_pipes, pPipe, &PipePtr::get);
  if (it == m_pipes.end()) return nullptr;
  PipePtr pTaken = std::move(*it);
  m_pipes.erase(it);
  return pTaken;
}

HRESULT CQelEngine::PutConfig(const qelcaster_config& config) {
  const CAutoLockCS control(&m_controlLock);
  SetError(kClearText);
  for (const PipePtr& pPipe : m_pipes) {
    if (const HRESULT hr = CheckPipe(*pPipe, pPipe->SetConfig(config)); FAILED(hr)) {
      ResetConfig();
      return hr;
    }
  }
  {
    const CAutoLockCS lock(&m_engineLock);
    m_config = config;
  }
  UpdateAnnounces();
  UpdateSyncGroup();
  m_rtcpEngine.SetConfig(m_config);
  return S_OK;
}

void CQelEngine::ResetConfig() {
  for (const PipePtr& pPipe : m_pipes) pPipe->SetConfig(m_config);
  UpdateSyncGroup();
}

// A description that cannot be made leaves the announcement withdrawn and the last text in place.
HRESULT CQelEngine::UpdateAnnounces() {
  m_sapSender.Terminate();

  sdp::CQelSdpMaker maker(m_config);
  RETURN_IF_FAILED(maker.MakeHead());
  for (const PipePtr& pPipe : m_pipes) RETURN_IF_FAILED(maker.AddStream(pPipe->GetStreamDescr()));
  RETURN_IF_FAILED(maker.CompleteMessage());

  m_sapSender.PutSdpData(maker.GetSdpData(), &m_config);
  return m_bRunning && m_config.bSendAnnounces ? m_sapSender.Start() : S_OK;
}

// Every id is registered again: a chain that is rebuilt takes its id out of the registry.
void CQelEngine::UpdateSyncGroup() {
  m_pSyncGroup->SetMemberCount(m_pipes.size());
  for (const PipePtr& pPipe : m_pipes) {
    CQelSynchronizer::RegisterSyncGroup(pPipe->GetStreamDescr().dwStreamId, m_pSyncGroup);
  }
}

std::string CQelEngine::GetInfo() {
  const CAutoLockCS lock(&m_engineLock);
  std::string info;
  for (const PipePtr& pPipe : m_pipes) {
    if (std::string part; pPipe->GetAuxInfo(kAuxStatusText, part) == S_OK) info += part;
  }
  return info;
}

HRESULT CQelEngine::GetStatValue(DWORD dwId, VARIANT* pValue) {
  VariantClear(pValue);
  const CAutoLockCS lock(&m_engineLock);
  const auto answers = [&](const PipePtr& pPipe) {
    return pPipe->GetStatValue(dwId, pValue) == S_OK;
  };
  return std::ranges::any_of(m_pipes, answers) ? S_OK : S_FALSE;
}

CQelRenderConfig CQelEngine::GetConfig() {
  const CAutoLockCS lock(&m_engineLock);
  return m_config;
}

std::string CQelEngine::GetLastError() {
  const CAutoLockCS lock(&m_engineLock);
  return m_error;
}

void CQelEngine::SetError(std::string text) {
  const CAutoLockCS lock(&m_engineLock);
  m_error = std::move(text);
}

HRESULT CQelEngine::CheckPipe(CQelStreamPipe& pipe, HRESULT hr) {
  if (FAILED(hr)) SetError(GetErrorText(pipe));
  return hr;
}

}  // namespace Qelcaster
