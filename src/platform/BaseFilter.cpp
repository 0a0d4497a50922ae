#include "platform/BaseFilter.h"

#include "platform/Enumerator.h"
#include "platform/Result.h"

namespace {

struct PinList {
  using Item = IPin*;

  long Version() const { return pFilter->GetPinVersion(); }
  ULONG Count() const { return pFilter->GetPinCount(); }

  HRESULT Get(ULONG ulIndex, Item* ppPin) const {
    *ppPin = CComPtr<IPin>(pFilter->GetPin(static_cast<int>(ulIndex))).Detach();
    return *ppPin ? S_OK : VFW_E_ENUM_OUT_OF_SYNC;
  }

  CComPtr<CBaseFilter> pFilter;
};

}  // namespace

CBaseFilter::CBaseFilter(IUnknown* pOuter, CCritSec* pLock, REFCLSID clsid)
    : CUnknown(pOuter), m_pLock(pLock), m_clsid(clsid) {}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IBaseFilter, IMediaFilter, IPersist, IAMovieSetup>(this, riid, ppv)) {
    return S_OK;
  }
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* pClsid) {
  if (!pClsid) return E_POINTER;
  *pClsid = m_clsid;
  return S_OK;
}

// Visits every pin even after a failure, and returns the first one.
template <class Action>
HRESULT CBaseFilter::ForEachConnectedPin(Action action) {
  return CatchAll([&] {
    HRESULT hrFirst = S_OK;
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pPin = GetPin(i);
      if (!pPin || !pPin->IsConnected()) continue;
      if (const HRESULT hr = action(*pPin); FAILED(hr) && SUCCEEDED(hrFirst)) hrFirst = hr;
    }
    return hrFirst;
  });
}

STDMETHODIMP CBaseFilter::Stop() {
  const CAutoLock lock(m_pLock);
  if (m_state.exchange(State_Stopped) == State_Stopped) return S_OK;
  return ForEachConnectedPin([](CBasePin& pin) { return pin.Inactive(); });
}

STDMETHODIMP CBaseFilter::Pause() {
  const CAutoLock lock(m_pLock);
  if (m_state == State_Stopped) {
    if (const HRESULT hr = ForEachConnectedPin([](CBasePin& pin) { return pin.Active(); });
        FAILED(hr)) {
      ForEachConnectedPin([](CBasePin& pin) { return pin.Inactive(); });
      return hr;
    }
  }
  m_state = State_Paused;
  return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME start) {
  const CAutoLock lock(m_pLock);
  m_llStartTime = start;
  if (m_state == State_Stopped) RETURN_IF_FAILED(Pause());
  if (m_state == State_Paused) {
    RETURN_IF_FAILED(ForEachConnectedPin([&](CBasePin& pin) { return pin.Run(start); }));
  }
  m_state = State_Running;
  return S_OK;
}

STDMETHODIMP CBaseFilter::GetState(DWORD /*dwTimeout*/, FILTER_STATE* pState) {
  if (!pState) return E_POINTER;
  *pState = m_state;
  return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* pClock) {
  const CAutoLock lock(m_pLock);
  m_pClock = pClock;
  return S_OK;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** ppClock) {
  const CAutoLock lock(m_pLock);
  return m_pClock.CopyTo(ppClock);
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** ppEnum) {
  return CEnumerator<IEnumPins, PinList>::Create({this}, ppEnum);
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR szId, IPin** ppPin) {
  if (!szId || !ppPin) return E_POINTER;
  *ppPin = nullptr;
  const CAutoLock lock(m_pLock);
  return CatchAll([&] {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pPin = GetPin(i);
      if (pPin && pPin->GetName() == szId) return CComPtr<IPin>(pPin).CopyTo(ppPin);
    }
    return VFW_E_NOT_FOUND;
  });
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* pInfo) {
  if (!pInfo) return E_POINTER;
  const CAutoLock lock(m_pLock);
  lstrcpynW(pInfo->achName, m_szName, ARRAYSIZE(pInfo->achName));
  pInfo->pGraph = CComPtr(m_pGraph).Detach();
  return S_OK;
}

STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR szName) {
  const CAutoLock lock(m_pLock);
  m_pGraph = pGraph;
  m_pEventSink = Query<IMediaEventSink>(pGraph).Get();
  lstrcpynW(m_szName, szName ? szName : L"", ARRAYSIZE(m_szName));
  return S_OK;
}

STDMETHODIMP CBaseFilter::Register() {
  const AMOVIESETUP_FILTER* pSetup = GetSetupData();
  return pSetup ? RegisterFilter(*pSetup) : S_FALSE;
}

STDMETHODIMP CBaseFilter::Unregister() {
  const AMOVIESETUP_FILTER* pSetup = GetSetupData();
  return pSetup ? UnregisterFilter(*pSetup) : S_FALSE;
}

void CBaseFilter::NotifyComplete() {
  if (IMediaEventSink* pSink = m_pEventSink) {
    pSink->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
  }
}
