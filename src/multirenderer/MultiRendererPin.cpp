/*
 * Turns the calls that an upstream filter makes on one input into calls on the renderer, with the
 * pin itself as an argument where the renderer has to tell its inputs apart. Connecting and
 * disconnecting go through OnPinConnected and OnPinDisconnected, and m_bConnectionComplete
 * remembers whether the renderer accepted the connection. A flush opens in the base class before
 * the renderer hears of it, and closes there after the renderer is done.
 */
#include "multirenderer/MultiRendererPin.h"

#include "logging/Logging.h"
#include "platform/Result.h"

CMultiRendererPin::ListReference CMultiRendererPin::Create(CBaseFilter* pFilter,
                                                           IMultiPinOwner* pOwner, CCritSec* pLock,
                                                           std::wstring name) {
  return ListReference(new CMultiRendererPin(pFilter, pOwner, pLock, std::move(name)));
}

CMultiRendererPin::CMultiRendererPin(CBaseFilter* pFilter, IMultiPinOwner* pOwner, CCritSec* pLock,
                                     std::wstring name)
    : CRenderedInputPin(pFilter, pLock, std::move(name)), m_pRenderer(pOwner) {
  // The list's reference, given back by ListReleaser. If it counted on the filter too, the filter
  // would be kept alive by its own list.
  CUnknown::NonDelegatingAddRef();
}

ULONG CMultiRendererPin::NonDelegatingAddRef() {
  m_pFilter->AddRef();
  return CUnknown::NonDelegatingAddRef();
}

ULONG CMultiRendererPin::NonDelegatingRelease() {
  // Either release may be the end of this pin.
  IBaseFilter* const pFilter = m_pFilter;
  const ULONG ulLeft = CUnknown::NonDelegatingRelease();
  pFilter->Release();
  return ulLeft;
}

HRESULT CMultiRendererPin::CheckMediaType(const CMediaType* pType) {
  return pType ? m_pRenderer->CheckMediaType(pType) : S_FALSE;
}

HRESULT CMultiRendererPin::SetMediaType(const CMediaType* pType) {
  const CAutoLock lock(m_pLock);
  RETURN_IF_FAILED(CRenderedInputPin::SetMediaType(pType));
  // While a connection is being made the flag is still false, so the renderer hears of the pin
  // once, from CompleteConnect.
  if (m_bConnectionComplete && m_tag != 0) {
    // The new type may be seekable in other formats.
    m_pRenderer->OnPinDisconnected(this);
    LOG_IF_FAILED(m_pRenderer->OnPinConnected(this));
  }
  return S_OK;
}

HRESULT CMultiRendererPin::CompleteConnect(IPin* /*pPeer*/) {
  m_bConnectionComplete = SUCCEEDED(LOG_IF_FAILED(m_pRenderer->OnPinConnected(this)));
  return m_bConnectionComplete ? S_OK : E_FAIL;
}

STDMETHODIMP CMultiRendererPin::Disconnect() {
  const CAutoLock lock(m_pLock);
  // S_FALSE ends it here as well: a pin that was not connected has nothing to take back from the
  // renderer.
  if (const HRESULT hr = CRenderedInputPin::Disconnect(); hr != S_OK) return hr;
  m_bConnectionComplete = false;
  return CatchAll([&] {
    m_pRenderer->OnPinDisconnected(this);
    return S_OK;
  });
}

STDMETHODIMP CMultiRendererPin::Receive(IMediaSample* pSample) {
  if (!pSample) return E_POINTER;
  return CatchAll([&] { return m_pRenderer->Receive(pSample, this); });
}

STDMETHODIMP CMultiRendererPin::EndOfStream() {
  return CatchAll([&] { return m_pRenderer->EndOfStream(this); });
}

STDMETHODIMP CMultiRendererPin::BeginFlush() {
  const CAutoLock lock(m_pLock);
  CBaseInputPin::BeginFlush();
  m_pRenderer->BeginFlush(this);
  return CatchAll([&] { return m_pRenderer->ResetEndOfStream(); });
}

STDMETHODIMP CMultiRendererPin::EndFlush() {
  RETURN_IF_FAILED(m_pRenderer->EndFlush());
  return CBaseInputPin::EndFlush();
}
