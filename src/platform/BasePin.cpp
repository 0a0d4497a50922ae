#include "platform/BasePin.h"

#include "platform/Automation.h"
#include "platform/Enumerator.h"
#include "platform/Result.h"

namespace {

struct MediaTypeList {
  using Item = AM_MEDIA_TYPE*;

  long Version() const { return 0; }
  ULONG Count() const { return static_cast<ULONG>(pPin->GetPreferredTypes().size()); }

  HRESULT Get(ULONG ulIndex, Item* ppType) const {
    CMediaType copy = pPin->GetPreferredTypes()[ulIndex];
    *ppType = static_cast<Item>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!*ppType) return E_OUTOFMEMORY;
    **ppType = copy.Detach();
    return S_OK;
  }

  CComPtr<CBasePin> pPin;
};

}  // namespace

CBasePin::CBasePin(IBaseFilter* pFilter, CCritSec* pLock, std::wstring name,
                   PIN_DIRECTION direction)
    : m_pFilter(pFilter), m_pLock(pLock), m_name(std::move(name)), m_direction(direction) {}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IPin, IQualityControl>(this, riid, ppv)) return S_OK;
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBasePin::ReceiveConnection(IPin* pPeer, const AM_MEDIA_TYPE* pType) {
  if (!pPeer || !pType) return E_POINTER;
  const CAutoLock lock(m_pLock);
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  if (!IsFilterStopped()) return VFW_E_NOT_STOPPED;

  PIN_DIRECTION peerDirection;
  RETURN_IF_FAILED(pPeer->QueryDirection(&peerDirection));
  if (peerDirection == m_direction) return VFW_E_INVALID_DIRECTION;

  const HRESULT hr = CatchAll([&] { return AcceptConnection(pPeer, CMediaType(*pType)); });
  if (FAILED(hr) && IsConnected()) DropConnection();
  return hr;
}

HRESULT CBasePin::AcceptConnection(IPin* pPeer, const CMediaType& type) {
  RETURN_IF_FAILED(CheckConnect(pPeer));
  if (CheckMediaType(&type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  m_pConnected = pPeer;
  RETURN_IF_FAILED(SetMediaType(&type));
  return CompleteConnect(pPeer);
}

STDMETHODIMP CBasePin::Disconnect() {
  const CAutoLock lock(m_pLock);
  if (!IsFilterStopped()) return VFW_E_NOT_STOPPED;
  if (!IsConnected()) return S_FALSE;
  DropConnection();
  return S_OK;
}

void CBasePin::DropConnection() {
  // The peer is let go whatever the derived pin makes of it.
  CatchAll([&] { return BreakConnect(); });
  m_pConnected.Reset();
  m_type = {};
}

bool CBasePin::IsFilterStopped() const {
  FILTER_STATE state = State_Stopped;
  m_pFilter->GetState(0, &state);
  return state == State_Stopped;
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** ppPeer) {
  const CAutoLock lock(m_pLock);
  RETURN_IF_FAILED(m_pConnected.CopyTo(ppPeer));
  return IsConnected() ? S_OK : VFW_E_NOT_CONNECTED;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pType) {
  if (!pType) return E_POINTER;
  const CAutoLock lock(m_pLock);
  return CatchAll([&] {
    *pType = CMediaType(m_type).Detach();
    return IsConnected() ? S_OK : VFW_E_NOT_CONNECTED;
  });
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* pInfo) {
  if (!pInfo) return E_POINTER;
  pInfo->pFilter = CComPtr(m_pFilter).Detach();
  pInfo->dir = m_direction;
  lstrcpynW(pInfo->achName, m_name.c_str(), ARRAYSIZE(pInfo->achName));
  return S_OK;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* pDirection) {
  if (!pDirection) return E_POINTER;
  *pDirection = m_direction;
  return S_OK;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* pszId) { return CopyToTaskMem(m_name, pszId); }

STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* pType) {
  if (!pType) return E_POINTER;
  return CatchAll([&] {
    const CMediaType type(*pType);
    return CheckMediaType(&type) == S_OK ? S_OK : S_FALSE;
  });
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
  return CEnumerator<IEnumMediaTypes, MediaTypeList>::Create({this}, ppEnum);
}

HRESULT CBasePin::SetMediaType(const CMediaType* pType) {
  const CAutoLock lock(m_pLock);
  m_type = *pType;
  return S_OK;
}

HRESULT CBasePin::Active() {
  m_bActive = true;
  return S_OK;
}

HRESULT CBasePin::Inactive() {
  m_bActive = false;
  return S_OK;
}
