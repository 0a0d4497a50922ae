#include "platform/BaseInputPin.h"

#include "platform/Result.h"

CBaseInputPin::CBaseInputPin(IBaseFilter* pFilter, CCritSec* pLock, std::wstring name)
    : CBasePin(pFilter, pLock, std::move(name), PINDIR_INPUT) {}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IMemInputPin>(this, riid, ppv)) return S_OK;
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseInputPin::Disconnect() {
  const CAutoLock lock(m_pLock);
  const HRESULT hr = CBasePin::Disconnect();
  if (hr == S_OK) m_pAllocator.Reset();
  return hr;
}

STDMETHODIMP CBaseInputPin::BeginFlush() {
  m_bFlushing = true;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush() {
  m_bFlushing = false;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** ppAllocator) {
  const CAutoLock lock(m_pLock);
  if (!m_pAllocator) RETURN_IF_FAILED(m_pAllocator.CreateInstance(CLSID_MemoryAllocator));
  return m_pAllocator.CopyTo(ppAllocator);
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL /*bReadOnly*/) {
  if (!pAllocator) return E_POINTER;
  const CAutoLock lock(m_pLock);
  m_pAllocator = pAllocator;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::Receive(IMediaSample* pSample) {
  if (!pSample) return E_POINTER;
  if (const HRESULT hr = CheckStreaming(); hr != S_OK) return hr;

  AM_MEDIA_TYPE* pNewType = nullptr;
  if (pSample->GetMediaType(&pNewType) != S_OK) return S_OK;
  const CMediaType newType = CMediaType::Adopt(pNewType);
  return QueryAccept(&newType) == S_OK ? S_OK : VFW_E_INVALIDMEDIATYPE;
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** ppSamples, LONG lCount,
                                            LONG* plReceived) {
  if (!ppSamples || !plReceived) return E_POINTER;
  for (*plReceived = 0; *plReceived < lCount; ++*plReceived) {
    if (const HRESULT hr = Receive(ppSamples[*plReceived]); hr != S_OK) return hr;
  }
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  m_bFlushing = false;
  // Releases an upstream thread that waits for a free sample.
  if (m_pAllocator) m_pAllocator->Decommit();
  return CBasePin::Inactive();
}

HRESULT CBaseInputPin::CheckStreaming() const {
  if (IsStopped()) return VFW_E_WRONG_STATE;
  return m_bFlushing ? S_FALSE : S_OK;
}
