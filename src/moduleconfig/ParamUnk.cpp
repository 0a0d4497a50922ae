#include "moduleconfig/ParamUnk.h"

#include <utility>

namespace ModuleConfig {

CParamUnk::CParamUnk(CParamOwner& owner, const ParamInfo& info, CComPtr<IUnknown>& pStored)
    : CBaseParam(owner, {info.id, info.szLabel, info.nFlags | kPersist}), m_pStored(pStored) {
  m_pStored.Reset();
}

HRESULT CParamUnk::WriteValue(const VARIANT& value, bool /*bCommit*/) {
  if (value.vt != VT_UNKNOWN) return E_FAIL;
  // A stream cannot carry an object, and loading one must not take the present object away.
  CComPtr<IUnknown> pObject = Query<IUnknown>(value.punkVal);
  if (!pObject) return E_POINTER;
  SetDirty(true);

  // The previous object is released after the lock is.
  const CAutoLock lock(m_owner.GetValueLock());
  std::swap(m_pStored, pObject);
  return S_OK;
}

HRESULT CParamUnk::ReadValue(Slot, VARIANT& value) const {
  if (!m_pStored) return E_FAIL;
  value.vt = VT_UNKNOWN;
  return m_pStored.CopyTo(&value.punkVal);
}

}  // namespace ModuleConfig
