#include "engine/core/QelBaseModule.h"

#include <utility>

namespace Qelcaster {

HRESULT CQelBaseModule::Flush() { return m_pNext ? m_pNext->Flush() : S_OK; }

HRESULT CQelBaseModule::Initialize(const QelStreamDescr& stream) {
  m_stream = stream;
  if (m_stream.dwClockRate == 0) m_stream.dwClockRate = kVideoClockRate;
  return S_OK;
}

HRESULT CQelBaseModule::SetConfig(const qelcaster_config& config) {
  const CAutoLockCS lock(&m_moduleLock);
  const HRESULT hr = ValidateConfig(config);
  if (hr == S_OK) OnChangeConfig(config);
  return hr;
}

HRESULT CQelBaseModule::SetNext(IQelStream* pNext) {
  m_pNext = pNext;
  return S_OK;
}

HRESULT CQelBaseModule::Run(LONGLONG llStartTime) {
  m_llStartTime = llStartTime;
  m_state = QelModuleState::kRunning;
  return S_OK;
}

HRESULT CQelBaseModule::Pause() {
  m_state = QelModuleState::kPaused;
  return S_OK;
}

HRESULT CQelBaseModule::Stop() {
  m_state = QelModuleState::kStopped;
  return S_OK;
}

HRESULT CQelBaseModule::GetLastError(std::string& text) {
  const CAutoLockCS lock(&m_moduleLock);
  text = m_lastError;
  return S_OK;
}

void CQelBaseModule::SetLastError(std::string text) {
  const CAutoLockCS lock(&m_moduleLock);
  m_lastError = std::move(text);
}

HRESULT CQelBaseModule::Fail(std::string text) {
  SetLastError(std::move(text));
  return E_FAIL;
}

}  // namespace Qelcaster
