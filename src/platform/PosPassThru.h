#pragma once

#include <windows.h>

#include <dshow.h>

#include "platform/ComPtr.h"

// The system's seeking pass-through: an IMediaSeeking and an IMediaPosition that hand every call
// to whatever an input pin is connected to at that moment. The pin is not counted and has to
// outlive every such call.
class CPosPassThru {
 public:
  // The interfaces count on `pOuter`, if there is one; someone must hold a reference to it already.
  CPosPassThru(IUnknown* pOuter, HRESULT* phr, IPin* pPin)
      : CPosPassThru(pOuter, phr, pPin, /*bRenderer=*/false) {}

  // Only for an object whose construction has succeeded.
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) const {
    return m_pInner->QueryInterface(riid, ppv);
  }

 protected:
  CPosPassThru(IUnknown* pOuter, HRESULT* phr, IPin* pPin, bool bRenderer);

 private:
  CComPtr<IUnknown> m_pInner;
};

// A pass-through that is not aggregated: a renderer makes the calls itself. Copies share it.
class CRendererPosPassThru : public CPosPassThru {
 public:
  CRendererPosPassThru(HRESULT* phr, IPin* pPin);

  IMediaSeeking& Seeking() const { return *m_pSeeking; }
  IMediaPosition& Position() const { return *m_pPosition; }

 private:
  CComPtr<IMediaSeeking> m_pSeeking;
  CComPtr<IMediaPosition> m_pPosition;
};
