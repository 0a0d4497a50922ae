#include "platform/RenderedInputPin.h"

CRenderedInputPin::CRenderedInputPin(CBaseFilter* pFilter, CCritSec* pLock, std::wstring name)
    : CBaseInputPin(pFilter, pLock, std::move(name)) {}

STDMETHODIMP CRenderedInputPin::EndOfStream() {
  const CAutoLock lock(m_pLock);
  if (const HRESULT hr = CheckStreaming(); hr != S_OK) return hr;
  m_bEnded = true;
  if (Filter().GetFilterState() == State_Running) ReportEnd();
  return S_OK;
}

STDMETHODIMP CRenderedInputPin::EndFlush() {
  ForgetEnd();
  return CBaseInputPin::EndFlush();
}

HRESULT CRenderedInputPin::Active() {
  ForgetEnd();
  return CBaseInputPin::Active();
}

HRESULT CRenderedInputPin::Run(REFERENCE_TIME /*start*/) {
  // The graph counts the renderers' reports anew at every run.
  m_bEndReported = false;
  if (m_bEnded) ReportEnd();
  return S_OK;
}

void CRenderedInputPin::ReportEnd() {
  if (!std::exchange(m_bEndReported, true)) Filter().NotifyComplete();
}

void CRenderedInputPin::ForgetEnd() {
  const CAutoLock lock(m_pLock);
  m_bEnded = false;
  m_bEndReported = false;
}
