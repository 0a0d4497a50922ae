#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "moduleconfig/BaseParam.h"

namespace ModuleConfig {

// The parameters of one module, with their commit, their persistence and their listeners. The
// object that embeds it supplies IUnknown. Any thread may call; the list of parameters is fixed
// once the object is constructed. Listeners are called under the listener lock and no other.
class CModuleConfig : public CParamOwner {
 public:
  CModuleConfig(REFCLSID clsid, DWORD dwVersion) : m_clsid(clsid), m_dwVersion(dwVersion) {}

  // IPersistStream
  STDMETHODIMP GetClassID(CLSID* pClsid) override;
  STDMETHODIMP IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  STDMETHODIMP Load(IStream* pStream) override;
  STDMETHODIMP Save(IStream* pStream, BOOL bClearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* pSize) override;

  // IModuleConfig. Here it is OnParamsChanged that brings pending values into force.
  STDMETHODIMP SetValue(const GUID* pId, const VARIANT* pValue) override;
  STDMETHODIMP GetValue(const GUID* pId, VARIANT* pValue) override;
  STDMETHODIMP GetParamConfig(const GUID* pId, IParamConfig** ppParam) override;
  STDMETHODIMP IsSupported(const GUID* pId) override;
  STDMETHODIMP SetDefState() override;
  STDMETHODIMP EnumParams(long* plCount, GUID* pIds) override;
  STDMETHODIMP CommitChanges(VARIANT* pReason) override;
  STDMETHODIMP DeclineChanges() override;
  STDMETHODIMP SaveToRegistry(HKEY hRoot, LPCOLESTR szKey, BOOL bReadable) override;
  STDMETHODIMP LoadFromRegistry(HKEY hRoot, LPCOLESTR szKey, BOOL bReadable) override;
  STDMETHODIMP RegisterForNotifies(IModuleCallback* pListener) override;
  STDMETHODIMP UnregisterFromNotifies(IModuleCallback* pListener) override;

  HRESULT SetDirty(BOOL bDirty);

 protected:
  // Asked while GetVersion gives the version of a stream that is being loaded.
  virtual bool IsVersionUnsupported() const = 0;
  // The caller holds the change lock.
  DWORD GetVersion() const { return m_dwVersion; }

  // The order of registration is the order of every walk and of every saved form.
  template <class Param, class... Arguments>
  Param& AddParam(const ParamInfo& info, Arguments&&... arguments) {
    m_params.push_back(std::make_unique<Param>(*this, info, std::forward<Arguments>(arguments)...));
    return static_cast<Param&>(*m_params.back());
  }

  std::span<const std::unique_ptr<CBaseParam>> GetParams() const { return m_params; }
  CBaseParam* FindParam(const GUID* pId) const;
  void DeleteParams() { m_params.clear(); }

  // Whether the default has become the pending value.
  static bool ProposeDefault(CBaseParam& param);
  // The caller does not hold the change lock, for a listener may wait for a thread that wants it.
  HRESULT NotifyCallbacks(long lCount, const GUID* pIds);

 private:
  HRESULT ReportChanges(VARIANT* pReason, const std::function<bool(CBaseParam&)>& select);

  HRESULT LoadPendingValues(IStream* pStream);
  HRESULT SaveToRegistryReadable(HKEY hRoot, const wchar_t* szKey);
  HRESULT LoadFromRegistryReadable(HKEY hRoot, const wchar_t* szKey);
  HRESULT SaveToRegistryBinary(HKEY hRoot, const wchar_t* szKey);
  HRESULT LoadFromRegistryBinary(HKEY hRoot, const wchar_t* szKey);

  const CLSID m_clsid;
  DWORD m_dwVersion;
  std::atomic<bool> m_bDirty = false;
  std::vector<std::unique_ptr<CBaseParam>> m_params;

  // Held while listeners are called, so that none is called after it has unregistered.
  CCritSec m_listenerLock;
  std::vector<IModuleCallback*> m_listeners;
};

// A container with the object whose fields are the stored values. Being a base, it has that object
// ready before a derived class binds parameters to it.
template <class Settings>
class CModuleConfigImpl : public CModuleConfig {
 protected:
  using CModuleConfig::CModuleConfig;
  // Some parameters empty their fields when they go, so they go first.
  ~CModuleConfigImpl() override { DeleteParams(); }

  Settings m_settings;
};

}  // namespace ModuleConfig
