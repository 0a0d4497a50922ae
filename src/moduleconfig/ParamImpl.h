#pragma once

#include <algorithm>

#include "moduleconfig/BaseParam.h"

namespace ModuleConfig {

// A number. Constructing it writes the default into the owner's field.
template <class T>
class CParamImpl final : public CBaseParam {
 public:
  CParamImpl(CParamOwner& owner, const ParamInfo& info, T& stored, T defaultValue)
      : CBaseParam(owner, info),
        m_stored(stored),
        m_pending(defaultValue),
        m_default(defaultValue) {
    m_stored = defaultValue;
  }

  STDMETHODIMP GetFullInfo(VARIANT* pValue, BSTR* pMeaning, BSTR* pName, BOOL* pbReadOnly,
                           BOOL* pbVisible) override {
    if (!pValue || !pMeaning || !pName || !pbReadOnly || !pbVisible) return E_POINTER;
    RETURN_IF_FAILED(GetName(pName));
    GetValue(pValue, TRUE);
    ValueToMeaning(pValue, pMeaning);
    GetReadOnly(pbReadOnly);
    return GetVisible(pbVisible);
  }

  STDMETHODIMP EnumValidValues(long* plCount, VARIANT* pValues, BSTR* pMeanings) override {
    if (!plCount) return E_POINTER;
    const long lEntries = m_pValidValues ? m_pValidValues->GetCount() : 0;
    if (!m_pValidValues || (!pValues && !pMeanings)) {
      *plCount = lEntries;
      return m_pValidValues ? S_FALSE : E_UNEXPECTED;
    }
    return CatchAll([&] {
      for (long i = 0; i < std::min(*plCount, lEntries); ++i) {
        m_pValidValues->GetAt(i)->Get(pValues ? &pValues[i] : nullptr,
                                      pMeanings ? &pMeanings[i] : nullptr);
      }
      return S_OK;
    });
  }

  HRESULT ReloadPending() override {
    const CAutoLock lock(m_owner.GetChangeLock());
    Assign(m_stored, false);
    return S_OK;
  }

 private:
  HRESULT CheckValidValue(const VARIANT& value) const {
    return !m_pValidValues || m_pValidValues->FindValue(&value) ? S_OK : E_INVALIDARG;
  }

  // The result tells whether the value was converted, not what the owner made of it.
  HRESULT WriteValue(const VARIANT& value, bool bCommit) override {
    RETURN_IF_FAILED(CheckValidValue(value));
    T number;
    const HRESULT hr = VariantTraits<T>::FromVariant(&number, &value);
    RETURN_IF_FAILED(hr);
    Assign(number, bCommit);
    CompleteWrite(bCommit);
    return hr;
  }

  HRESULT ReadValue(Slot slot, VARIANT& value) const override {
    const T& number = slot == Slot::kStored    ? m_stored
                      : slot == Slot::kPending ? m_pending
                                               : m_default;
    VariantTraits<T>::ToVariant(&value, &number);
    return S_OK;
  }

  void Assign(T number, bool bStore) {
    const CAutoLock lock(m_owner.GetValueLock());
    m_pending = number;
    if (bStore) m_stored = number;
  }

  T& m_stored;
  T m_pending;
  const T m_default;
};

}  // namespace ModuleConfig
