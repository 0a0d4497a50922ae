#include "platform/MediaPosition.h"

#include "platform/ComPtr.h"
#include "platform/Result.h"

HRESULT CMediaPosition::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  // The toolchain knows no __uuidof for IMediaPosition; its IDispatch is the same pointer.
  if (OfferInterface<IDispatch>(this, riid == IID_IMediaPosition ? IID_IDispatch : riid, ppv)) {
    return S_OK;
  }
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMediaPosition::GetTypeInfoCount(UINT* pnCount) {
  if (!pnCount) return E_POINTER;
  *pnCount = 1;
  return S_OK;
}

STDMETHODIMP CMediaPosition::GetTypeInfo(UINT nIndex, LCID locale, ITypeInfo** ppInfo) {
  if (!ppInfo) return E_POINTER;
  *ppInfo = nullptr;
  if (nIndex != 0) return DISP_E_BADINDEX;

  constexpr WORD kMajorVersion = 1;
  constexpr WORD kMinorVersion = 0;
  CComPtr<ITypeLib> pLibrary;
  RETURN_IF_FAILED(
      LoadRegTypeLib(LIBID_QuartzTypeLib, kMajorVersion, kMinorVersion, locale, &pLibrary));
  return pLibrary->GetTypeInfoOfGuid(IID_IMediaPosition, ppInfo);
}

STDMETHODIMP CMediaPosition::GetIDsOfNames(REFIID riid, LPOLESTR* pszNames, UINT nNames,
                                           LCID locale, DISPID* pIds) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  CComPtr<ITypeInfo> pInfo;
  RETURN_IF_FAILED(GetTypeInfo(0, locale, &pInfo));
  return pInfo->GetIDsOfNames(pszNames, nNames, pIds);
}

STDMETHODIMP CMediaPosition::Invoke(DISPID id, REFIID riid, LCID locale, WORD wFlags,
                                    DISPPARAMS* pArguments, VARIANT* pResult, EXCEPINFO* pException,
                                    UINT* pnBadArgument) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  CComPtr<ITypeInfo> pInfo;
  RETURN_IF_FAILED(GetTypeInfo(0, locale, &pInfo));
  return pInfo->Invoke(static_cast<IMediaPosition*>(this), id, wFlags, pArguments, pResult,
                       pException, pnBadArgument);
}
