#pragma once

#include <string_view>

#include "moduleconfig/BaseParam.h"

namespace ModuleConfig {

// A text, which ends at its first NUL character and always persists. The owner's field keeps the
// owner's own initial text.
class CParamStr2 : public CBaseParam {
 public:
  // The default may be null.
  CParamStr2(CParamOwner& owner, const ParamInfo& info, CComBSTR& stored, const wchar_t* szDefault);

  ULONG GetStreamSize() const override;
  HRESULT ReloadPending() override;
  // Makes the two values equal: the pending one wins, unless the parameter is read-only.
  HRESULT SyncPending();

 protected:
  CComBSTR& m_stored;
  const CComBSTR m_default;

 private:
  virtual std::wstring_view GetText(BSTR text) const { return text; }

  HRESULT WriteValue(const VARIANT& value, bool bCommit) override;
  HRESULT ReadValue(Slot slot, VARIANT& value) const override;
  HRESULT Assign(const CComBSTR& text, bool bStore);

  CComBSTR m_pending;
};

// A text that may have NUL characters in it. The parameter fills the owner's field with the default
// and empties it in the end, so the field must outlive it.
class CParamStr final : public CParamStr2 {
 public:
  CParamStr(CParamOwner& owner, const ParamInfo& info, CComBSTR& stored, const wchar_t* szDefault)
      : CParamStr2(owner, info, stored, szDefault) {
    m_stored = m_default;
  }
  ~CParamStr() override { m_stored = {}; }

 private:
  std::wstring_view GetText(BSTR text) const override { return {text, SysStringLen(text)}; }
};

}  // namespace ModuleConfig
