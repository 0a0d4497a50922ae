#pragma once

#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/ComPtr.h"
#include "qelcaster/Qelcaster.h"
#include "support/Bytes.h"

namespace Support {

// A number or a text as people write it; "?" for a value that is neither.
std::string ToText(const VARIANT& value);

CComPtr<IStream> MakeStream(const Bytes& content = {});
Bytes GetContent(IStream* pStream);

// An IModuleConfig as a host uses it. Reading a parameter that is not there throws.
class Parameters {
 public:
  explicit Parameters(CComPtr<IModuleConfig> pConfig) : m_pConfig(std::move(pConfig)) {}

  IModuleConfig* operator->() const { return m_pConfig; }
  CComPtr<IParamConfig> operator[](const GUID& id) const;
  std::vector<GUID> GetIds() const;

  // The value becomes pending.
  HRESULT Set(const GUID& id, int nValue) const;
  HRESULT Set(const GUID& id, std::wstring_view text) const;
  HRESULT Commit() const { return m_pConfig->CommitChanges(nullptr); }

  // Sets and commits.
  template <class Value>
  HRESULT Apply(const GUID& id, const Value& value) const {
    const HRESULT hr = Set(id, value);
    return FAILED(hr) ? hr : Commit();
  }

  // The stored or live value, and the pending one.
  std::string Get(const GUID& id) const;
  std::string GetPending(const GUID& id) const;

  // Through IPersistStream.
  Bytes Save() const;
  HRESULT Load(const Bytes& stream) const { return m_pConfig->Load(MakeStream(stream)); }

 private:
  CComPtr<IModuleConfig> m_pConfig;
};

}  // namespace Support
