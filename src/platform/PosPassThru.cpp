#include "platform/PosPassThru.h"

CPosPassThru::CPosPassThru(IUnknown* pOuter, HRESULT* phr, IPin* pPin, bool bRenderer) {
  *phr = m_pInner.CreateInstance(CLSID_SeekingPassThru, pOuter);
  if (FAILED(*phr)) return;
  const CComPtr<ISeekingPassThru> pSetup = Query<ISeekingPassThru>(m_pInner);
  *phr = pSetup ? pSetup->Init(bRenderer, pPin) : E_NOINTERFACE;
}

CRendererPosPassThru::CRendererPosPassThru(HRESULT* phr, IPin* pPin)
    : CPosPassThru(nullptr, phr, pPin, /*bRenderer=*/true) {
  if (FAILED(*phr)) return;
  *phr = NonDelegatingQueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_pSeeking));
  if (FAILED(*phr)) return;
  *phr = NonDelegatingQueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&m_pPosition));
}
