#include "platform/Unknown.h"

#include "platform/Module.h"
#include "platform/Result.h"

CUnknown::CUnknown(IUnknown* pOuter) : m_pOwner(pOuter ? pOuter : &m_inner) { LockModule(); }

CUnknown::~CUnknown() { UnlockModule(); }

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IUnknown>(&m_inner, riid, ppv)) return S_OK;
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return ++m_ulReferences; }

ULONG CUnknown::NonDelegatingRelease() {
  if (const ULONG ulLeft = --m_ulReferences; ulLeft != 0) return ulLeft;

  // A destructor that takes and returns a reference must not start a second destruction.
  m_ulReferences = 1;
  delete this;
  return 0;
}

STDMETHODIMP CUnknown::CInnerUnknown::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  return CatchAll([&] { return m_object.NonDelegatingQueryInterface(riid, ppv); });
}
