/*
 * Commits parameter changes as a group and keeps the settings in the registry, under a key for
 * each host program. SetDefState proposes values and LoadSettings reads stored ones; both then go
 * through CommitChanges, which stores, applies and finally notifies. Two records make a failed
 * commit reversible: m_settings takes the changes, and m_settingsInForce holds the last set that
 * was applied.
 */
#include "filter/MCConfigHelper.h"

#include <optional>
#include <string>

#include "logging/Logging.h"
#include "platform/Module.h"
#include "platform/RegKey.h"

namespace QLC {
namespace {

// Under HKEY_CURRENT_USER. The registry reads the doubled backslash before a subkey as one.
std::wstring GetSettingsRegistryRoot() { return L"Software\\Brenlik\\Brenlik Qelcaster\\"; }

std::wstring GetDefaultKey() { return GetSettingsRegistryRoot() + L"\\Default"; }

// Named after the host's executable.
std::optional<std::wstring> GetHostKey() {
  const std::wstring path = GetModulePath(nullptr);
  const std::size_t separator = path.rfind(L'\\');
  if (separator == std::wstring::npos || separator + 1 == path.size()) return std::nullopt;
  // The separator is kept in the part taken: "C:\Apps\player.exe" adds "\player.exe" to the root.
  return GetSettingsRegistryRoot() + path.substr(separator);
}

}  // namespace

// Passes the check of one parameter to the owner, under that parameter's identifier. It holds only
// a reference, so it must not be used after the owner is gone.
class MCConfigHelper::SpecialValidator final : public ModuleConfig::CValueValidator {
 public:
  SpecialValidator(const GUID& id, MCConfigHelper& owner) : m_id(id), m_owner(owner) {}

  bool Validate(const VARIANT* pValue) const override {
    return SUCCEEDED(m_owner.ValidateParamChange(&m_id, pValue));
  }

 private:
  const GUID m_id;
  MCConfigHelper& m_owner;
};

MCConfigHelper::MCConfigHelper(REFCLSID clsid) : CQelModuleConfig(clsid) { AttachValidators(); }

void MCConfigHelper::AttachValidators() {
  for (const auto& pParam : GetParams()) {
    // A validator that a parameter already has takes precedence.
    if (pParam->HasValidator()) continue;
    pParam->SetValidator(std::make_unique<SpecialValidator>(pParam->GetId(), *this));
  }
}

STDMETHODIMP MCConfigHelper::SetDefState() {
  for (const auto& pParam : GetParams()) ProposeDefault(*pParam);
  return CommitChanges(nullptr);
}

STDMETHODIMP MCConfigHelper::CommitChanges(VARIANT* pReason) {
  return CatchAll([&] {
    std::vector<GUID> liveIds;
    for (const auto& pParam : GetParams()) {
      if (pParam->IsReadOnly()) liveIds.push_back(pParam->GetId());
    }
    // The change lock is released when this returns, so listeners are called without it. They are
    // called after a failed commit too.
    const HRESULT hr = CommitPendingValues(liveIds, pReason);
    // Only now, so that what the listeners read is the outcome.
    NotifyCallbacks(static_cast<long>(liveIds.size()), liveIds.data());
    return hr;
  });
}

HRESULT MCConfigHelper::CommitPendingValues(std::span<const GUID> liveIds, VARIANT* pReason) {
  const CAutoLock lock(GetChangeLock());
  // The inner CatchAll lets an exception end as a failure code here, so that the restore below
  // still runs.
  const HRESULT hr = CatchAll([&] {
    RETURN_IF_FAILED(StorePendingValues());
    // Each stored value has been reported by its own parameter; the live ones are what is left.
    RETURN_IF_FAILED(OnParamsChanged(static_cast<long>(liveIds.size()), liveIds.data(), pReason));
    // Copied before applying, so that after a success only a move remains to be done.
    CQelSettings proposed = m_settings;
    RETURN_IF_FAILED(ApplySettings());
    m_settingsInForce = std::move(proposed);
    return S_OK;
  });
  if (FAILED(hr)) RestoreSettings(m_settingsInForce);
  return hr;
}

// A value is checked again here, since a pin may have connected while it was pending.
HRESULT MCConfigHelper::StorePendingValues() {
  for (const auto& pParam : GetParams()) {
    if (pParam->IsDirty() && !pParam->IsReadOnly()) {
      CComVariant value;
      RETURN_IF_FAILED(pParam->GetValue(&value, FALSE));
      RETURN_IF_FAILED(pParam->SetValue(&value, TRUE));
    }
    pParam->SetDirty(false);
  }
  return S_OK;
}

void MCConfigHelper::LoadSettings() {
  const HRESULT hr = CatchAll([&] {
    std::optional<std::wstring> key = GetHostKey();
    // Opened only to see whether this host has settings of its own. If not, the defaults are read,
    // but SaveSettings still writes under the host's key.
    if (!key || FAILED(CRegKey().Open(HKEY_CURRENT_USER, key->c_str()))) key = GetDefaultKey();
    RETURN_IF_FAILED(LoadFromRegistry(HKEY_CURRENT_USER, key->c_str(), TRUE));
    return CommitChanges(nullptr);
  });
  m_bSettingsLoaded = SUCCEEDED(LOG_IF_FAILED(hr));
}

void MCConfigHelper::SaveSettings() {
  // Without a successful load, the values in memory need not be the user's, and saving them would
  // replace what is stored.
  if (!m_bSettingsLoaded) return;
  LOG_IF_FAILED(CatchAll([&] {
    const std::optional<std::wstring> key = GetHostKey();
    return key ? SaveToRegistry(HKEY_CURRENT_USER, key->c_str(), TRUE) : S_FALSE;
  }));
}

}  // namespace QLC
