#pragma once

#include "moduleconfig/BaseParam.h"
#include "platform/ComPtr.h"

namespace ModuleConfig {

// A COM object. The owner's field is its only value; the parameter empties the field at first and
// in the end, so the field must outlive it.
class CParamUnk final : public CBaseParam {
 public:
  CParamUnk(CParamOwner& owner, const ParamInfo& info, CComPtr<IUnknown>& pStored);
  ~CParamUnk() override { m_pStored.Reset(); }

  HRESULT ReloadPending() override { return S_OK; }

 private:
  HRESULT WriteValue(const VARIANT& value, bool bCommit) override;
  HRESULT ReadValue(Slot slot, VARIANT& value) const override;

  CComPtr<IUnknown>& m_pStored;
};

}  // namespace ModuleConfig
