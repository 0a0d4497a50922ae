/*
 * Implements the parts of IParamConfig that do not depend on how a value is kept. SetValue checks
 * a value and passes it to the derived class's WriteValue, which ends in CompleteWrite; GetValue
 * and GetDefValue choose a slot, which CopyValue reads through ReadValue. Writes hold the owner's
 * change lock, reads of a value its value lock.
 */
#include "moduleconfig/BaseParam.h"

#include "moduleconfig/WideText.h"

namespace ModuleConfig {
namespace {

// Callers with a bool name BOOL explicitly, as T could not be deduced from a bool and a BOOL*
// together.
template <class T>
HRESULT Give(T value, T* pOut) {
  if (!pOut) return E_POINTER;
  *pOut = value;
  return S_OK;
}

}  // namespace

CBaseParam::CBaseParam(CParamOwner& owner, const ParamInfo& info)
    : m_owner(owner), m_info(info), m_bVisible(info.nFlags & kVisible) {}

HRESULT CBaseParam::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IParamConfig, IUnknown>(this, riid, ppv)) return S_OK;
  return E_NOINTERFACE;
}

STDMETHODIMP CBaseParam::SetValue(const VARIANT* pValue, BOOL bCommit) {
  const CAutoLock lock(m_owner.GetChangeLock());
  return CatchAll([&] {
    RETURN_IF_FAILED(CheckSetValue(pValue));
    return WriteValue(*pValue, bCommit);
  });
}

HRESULT CBaseParam::CheckSetValue(const VARIANT* pValue) const {
  if (!pValue) return E_POINTER;
  if (IsReadOnly()) return E_ACCESSDENIED;
  // S_FALSE is no failure, so SetValue goes on to WriteValue.
  return m_pValidator && !m_pValidator->Validate(pValue) ? E_INVALIDARG : S_FALSE;
}

HRESULT CBaseParam::CompleteWrite(bool bCommit) {
  if (!bCommit) {
    m_bDirty = true;
    return S_FALSE;
  }
  const HRESULT hr = m_owner.OnParamsChanged(1, &m_info.id, nullptr);
  // When the owner refuses, a parameter that was dirty stays so.
  if (SUCCEEDED(hr)) m_bDirty = false;
  return hr;
}

STDMETHODIMP CBaseParam::GetValue(VARIANT* pValue, BOOL bCommitted) {
  // SetValue turns a read-only parameter down, so its stored value is given even when the pending
  // one is asked for.
  return CopyValue(bCommitted || IsReadOnly() ? Slot::kStored : Slot::kPending, pValue);
}

STDMETHODIMP CBaseParam::GetDefValue(VARIANT* pValue) { return CopyValue(Slot::kDefault, pValue); }

HRESULT CBaseParam::CopyValue(Slot slot, VARIANT* pValue) const {
  if (!pValue) return E_POINTER;
  const CAutoLock lock(m_owner.GetValueLock());
  return CatchAll([&] { return ReadValue(slot, *pValue); });
}

STDMETHODIMP CBaseParam::SetVisible(BOOL bVisible) {
  // The lock is for m_bDirty; m_bVisible is atomic, and GetVisible reads it without a lock.
  const CAutoLock lock(m_owner.GetChangeLock());
  m_bVisible = bVisible;
  m_bDirty = true;
  return S_OK;
}

STDMETHODIMP CBaseParam::GetVisible(BOOL* pbVisible) { return Give<BOOL>(IsVisible(), pbVisible); }

STDMETHODIMP CBaseParam::GetParamID(GUID* pId) { return Give(m_info.id, pId); }

STDMETHODIMP CBaseParam::GetReadOnly(BOOL* pbReadOnly) {
  return Give<BOOL>(IsReadOnly(), pbReadOnly);
}

STDMETHODIMP CBaseParam::GetName(BSTR* pName) {
  if (!pName) return E_POINTER;
  // Detach gives the string up to the caller, who must free it.
  return CatchAll(
      [&] { return Give(CComBSTR(CWideText(m_info.szLabel).GetWide()).Detach(), pName); });
}

STDMETHODIMP CBaseParam::ValueToMeaning(const VARIANT* pValue, BSTR* pMeaning) {
  if (!pValue || !pMeaning) return E_POINTER;
  return CatchAll([&] {
    // A parameter without a table and a value without an entry both end in E_UNEXPECTED.
    const CParamLimit* pEntry = m_pValidValues ? m_pValidValues->FindValue(pValue) : nullptr;
    if (!pEntry) return E_UNEXPECTED;
    pEntry->Get(nullptr, pMeaning);
    return S_OK;
  });
}

STDMETHODIMP CBaseParam::MeaningToValue(LPCOLESTR szMeaning, VARIANT* pValue) {
  if (!pValue) return E_POINTER;
  return CatchAll([&] {
    const CParamLimit* pEntry =
        m_pValidValues ? m_pValidValues->FindMeaning(CWideText(szMeaning).GetAnsi()) : nullptr;
    if (!pEntry) return E_UNEXPECTED;
    pEntry->Get(pValue, nullptr);
    return S_OK;
  });
}

}  // namespace ModuleConfig
