#pragma once

#include <windows.h>

#include <dshow.h>

#include "platform/Unknown.h"

// The identity and the IDispatch of an IMediaPosition, by DirectShow's own type library. The
// derived class supplies the positions.
class CMediaPosition : public CUnknown, public IMediaPosition {
 public:
  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* pnCount) override;
  STDMETHODIMP GetTypeInfo(UINT nIndex, LCID locale, ITypeInfo** ppInfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* pszNames, UINT nNames, LCID locale,
                             DISPID* pIds) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD wFlags, DISPPARAMS* pArguments,
                      VARIANT* pResult, EXCEPINFO* pException, UINT* pnBadArgument) override;
};
