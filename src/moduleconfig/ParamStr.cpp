#include "moduleconfig/ParamStr.h"

namespace ModuleConfig {

CParamStr2::CParamStr2(CParamOwner& owner, const ParamInfo& info, CComBSTR& stored,
                       const wchar_t* szDefault)
    : CBaseParam(owner, {info.id, info.szLabel, info.nFlags | kPersist}),
      m_stored(stored),
      m_default(szDefault ? CComBSTR(szDefault) : CComBSTR()),
      m_pending(m_default) {}

ULONG CParamStr2::GetStreamSize() const {
  const CAutoLock lock(m_owner.GetValueLock());
  return kRecordSizeBound + sizeof(DWORD) + SysStringByteLen(m_stored.Get());
}

HRESULT CParamStr2::ReloadPending() { return Assign(m_stored, false); }

HRESULT CParamStr2::SyncPending() {
  return IsReadOnly() ? ReloadPending() : Assign(m_pending, true);
}

HRESULT CParamStr2::WriteValue(const VARIANT& value, bool bCommit) {
  if (value.vt != VT_BSTR) return E_FAIL;
  if (!value.bstrVal) return S_OK;
  RETURN_IF_FAILED(Assign(CComBSTR(GetText(value.bstrVal)), bCommit));
  return CompleteWrite(bCommit);
}

HRESULT CParamStr2::ReadValue(Slot slot, VARIANT& value) const {
  CComBSTR copy = slot == Slot::kStored ? m_stored : slot == Slot::kPending ? m_pending : m_default;
  value.vt = VT_BSTR;
  value.bstrVal = copy.Detach();
  return S_OK;
}

HRESULT CParamStr2::Assign(const CComBSTR& text, bool bStore) {
  const CAutoLock changeLock(m_owner.GetChangeLock());
  const CAutoLock valueLock(m_owner.GetValueLock());
  return CatchAll([&] {
    CComBSTR copy = text;
    if (bStore) m_stored = text;
    m_pending = std::move(copy);
    return S_OK;
  });
}

}  // namespace ModuleConfig
