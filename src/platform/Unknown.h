#pragma once

#include <windows.h>

#include <unknwn.h>

#include <atomic>

// The identity and reference count of a COM object that may be aggregated. A derived class adds
// its interfaces as further bases, gives them their IUnknown with FORWARD_IUNKNOWN_TO_OWNER and
// answers for them in NonDelegatingQueryInterface. A new object has no reference yet.
class CUnknown {
 public:
  explicit CUnknown(IUnknown* pOuter = nullptr);
  virtual ~CUnknown();
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  // The controlling IUnknown: that of the aggregating object, or else this object's own.
  IUnknown* GetOwner() const { return m_pOwner; }

  // `ppv` is never null.
  virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv);
  virtual ULONG NonDelegatingAddRef();
  virtual ULONG NonDelegatingRelease();

 private:
  class CInnerUnknown final : public IUnknown {
   public:
    explicit CInnerUnknown(CUnknown& object) : m_object(object) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return m_object.NonDelegatingAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_object.NonDelegatingRelease(); }

   private:
    CUnknown& m_object;
  };

  CInnerUnknown m_inner{*this};
  IUnknown* const m_pOwner;
  std::atomic<ULONG> m_ulReferences = 0;
};

#define FORWARD_IUNKNOWN_TO_OWNER                                               \
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {               \
    return this->GetOwner()->QueryInterface(riid, ppv);                         \
  }                                                                             \
  STDMETHODIMP_(ULONG) AddRef() override { return this->GetOwner()->AddRef(); } \
  STDMETHODIMP_(ULONG) Release() override { return this->GetOwner()->Release(); }

// If `riid` names one of the listed interfaces, hands it out with a reference and returns true.
template <class... Interfaces, class Object>
bool OfferInterface(Object* pObject, REFIID riid, void** ppv) {
  const auto offer = [&]<class Interface>(Interface* pInterface) {
    if (riid != __uuidof(Interface)) return false;
    pInterface->AddRef();
    *ppv = pInterface;
    return true;
  };
  return (offer(static_cast<Interfaces*>(pObject)) || ...);
}
