#pragma once

#include <windows.h>

#include <vfwmsgs.h>

#include "platform/Result.h"
#include "platform/Unknown.h"

// IEnumPins or IEnumMediaTypes over a list that may change under it. `List` is copyable, keeps
// the list's owner alive, and has:
//   Item                       what Next hands out
//   long Version()             changes whenever the list does
//   ULONG Count()
//   HRESULT Get(ULONG, Item*)  an item that the caller then owns
template <class Interface, class List>
class CEnumerator final : public CUnknown, public Interface {
 public:
  static HRESULT Create(const List& list, Interface** ppEnum) {
    return CreateAt(list, list.Version(), 0, ppEnum);
  }

  FORWARD_IUNKNOWN_TO_OWNER

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (OfferInterface<Interface>(this, riid, ppv)) return S_OK;
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }

  STDMETHODIMP Next(ULONG ulWanted, typename List::Item* pItems, ULONG* pulFetched) override {
    if (!pItems) return E_POINTER;
    if (!pulFetched && ulWanted > 1) return E_INVALIDARG;
    if (pulFetched) *pulFetched = 0;
    if (m_lVersion != m_list.Version()) return VFW_E_ENUM_OUT_OF_SYNC;

    ULONG ulFetched = 0;
    while (ulFetched < ulWanted && m_ulPosition < m_list.Count() &&
           SUCCEEDED(CatchAll([&] { return m_list.Get(m_ulPosition, &pItems[ulFetched]); }))) {
      ++ulFetched;
      ++m_ulPosition;
    }
    if (pulFetched) *pulFetched = ulFetched;
    return ulFetched == ulWanted ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG ulCount) override {
    if (m_lVersion != m_list.Version()) return VFW_E_ENUM_OUT_OF_SYNC;
    if (ULONGLONG{m_ulPosition} + ulCount > m_list.Count()) return S_FALSE;
    m_ulPosition += ulCount;
    return S_OK;
  }

  STDMETHODIMP Reset() override {
    m_lVersion = m_list.Version();
    m_ulPosition = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(Interface** ppEnum) override {
    return CreateAt(m_list, m_lVersion, m_ulPosition, ppEnum);
  }

 private:
  CEnumerator(const List& list, long lVersion, ULONG ulPosition)
      : m_list(list), m_lVersion(lVersion), m_ulPosition(ulPosition) {}

  static HRESULT CreateAt(const List& list, long lVersion, ULONG ulPosition, Interface** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumerator(list, lVersion, ulPosition);
    if (!*ppEnum) return E_OUTOFMEMORY;
    (*ppEnum)->AddRef();
    return S_OK;
  }

  const List m_list;
  long m_lVersion;
  ULONG m_ulPosition;
};
