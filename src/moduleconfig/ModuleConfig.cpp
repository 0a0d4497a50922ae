#include "moduleconfig/ModuleConfig.h"

#include <algorithm>

#include "platform/ComPtr.h"

namespace ModuleConfig {

STDMETHODIMP CModuleConfig::GetClassID(CLSID* pClsid) {
  if (!pClsid) return E_POINTER;
  *pClsid = m_clsid;
  return S_OK;
}

HRESULT CModuleConfig::SetDirty(BOOL bDirty) {
  m_bDirty = bDirty;
  return S_OK;
}

CBaseParam* CModuleConfig::FindParam(const GUID* pId) const {
  if (!pId) return nullptr;
  const auto found = std::ranges::find(m_params, *pId, &CBaseParam::GetId);
  return found == m_params.end() ? nullptr : found->get();
}

STDMETHODIMP CModuleConfig::SetValue(const GUID* pId, const VARIANT* pValue) {
  if (!pId || !pValue) return E_POINTER;
  CBaseParam* pParam = FindParam(pId);
  return pParam ? pParam->SetValue(pValue, FALSE) : E_UNEXPECTED;
}

STDMETHODIMP CModuleConfig::GetValue(const GUID* pId, VARIANT* pValue) {
  if (!pId || !pValue) return E_POINTER;
  VariantInit(pValue);
  CBaseParam* pParam = FindParam(pId);
  return pParam ? pParam->GetValue(pValue, TRUE) : E_INVALIDARG;
}

STDMETHODIMP CModuleConfig::GetParamConfig(const GUID* pId, IParamConfig** ppParam) {
  RETURN_IF_FAILED(CComPtr<IParamConfig>(FindParam(pId)).CopyTo(ppParam));
  return *ppParam ? S_OK : E_INVALIDARG;
}

STDMETHODIMP CModuleConfig::IsSupported(const GUID* pId) {
  if (!pId) return E_POINTER;
  return FindParam(pId) ? S_OK : S_FALSE;
}

STDMETHODIMP CModuleConfig::EnumParams(long* plCount, GUID* pIds) {
  if (!plCount) return E_POINTER;
  const bool bFits = pIds && *plCount >= std::ssize(m_params);
  *plCount = static_cast<long>(m_params.size());
  if (!bFits) return S_FALSE;
  std::ranges::transform(m_params, pIds, &CBaseParam::GetId);
  return S_OK;
}

STDMETHODIMP CModuleConfig::CommitChanges(VARIANT* pReason) {
  return ReportChanges(pReason,
                       [](CBaseParam& param) { return param.IsDirty() || param.IsReadOnly(); });
}

STDMETHODIMP CModuleConfig::DeclineChanges() {
  return ReportChanges(nullptr, [](CBaseParam& param) {
    return param.IsDirty() && SUCCEEDED(param.ReloadPending());
  });
}

STDMETHODIMP CModuleConfig::SetDefState() { return ReportChanges(nullptr, ProposeDefault); }

bool CModuleConfig::ProposeDefault(CBaseParam& param) {
  CComVariant value;
  return SUCCEEDED(param.GetDefValue(&value)) && SUCCEEDED(param.SetValue(&value, FALSE));
}

// Gives the selected parameters to the hook and, if it takes them, to the listeners.
HRESULT CModuleConfig::ReportChanges(VARIANT* pReason,
                                     const std::function<bool(CBaseParam&)>& select) {
  return CatchAll([&] {
    std::vector<GUID> ids;
    {
      const CAutoLock lock(GetChangeLock());
      for (const auto& pParam : m_params) {
        if (select(*pParam)) ids.push_back(pParam->GetId());
      }
      RETURN_IF_FAILED(OnParamsChanged(static_cast<long>(ids.size()), ids.data(), pReason));
      for (const GUID& id : ids) FindParam(&id)->SetDirty(false);
    }
    return NotifyCallbacks(static_cast<long>(ids.size()), ids.data());
  });
}

STDMETHODIMP CModuleConfig::RegisterForNotifies(IModuleCallback* pListener) {
  const CAutoLock lock(&m_listenerLock);
  return CatchAll([&] {
    if (pListener) m_listeners.push_back(pListener);
    return S_OK;
  });
}

STDMETHODIMP CModuleConfig::UnregisterFromNotifies(IModuleCallback* pListener) {
  const CAutoLock lock(&m_listenerLock);
  std::erase(m_listeners, pListener);
  return S_OK;
}

HRESULT CModuleConfig::NotifyCallbacks(long lCount, const GUID* pIds) {
  const CAutoLock lock(&m_listenerLock);
  // A listener may change the list while it is called.
  for (IModuleCallback* pListener : std::vector(m_listeners)) {
    if (std::ranges::count(m_listeners, pListener) != 0) pListener->OnModuleNotify(lCount, pIds);
  }
  return S_OK;
}

}  // namespace ModuleConfig
