#pragma once

#include "filter/QelModuleConfig.h"

namespace QLC {

// The filter's way of committing: all pending values come into force or none does. It also keeps
// the settings between runs, for each host program apart. The filter has a say in every value and
// applies the result; both calls come with the change lock held.
class MCConfigHelper : public CQelModuleConfig {
 public:
  // IModuleConfig
  STDMETHODIMP SetDefState() override;
  STDMETHODIMP CommitChanges(VARIANT* pReason) override;

  HRESULT OnParamsChanged(long, const GUID*, VARIANT*) override { return S_OK; }

 protected:
  explicit MCConfigHelper(REFCLSID clsid);

  // Asked for every parameter that has no range of its own.
  virtual HRESULT ValidateParamChange(const GUID* pId, const VARIANT* pValue) = 0;
  // After a failure the previous settings must still be in force.
  virtual HRESULT ApplySettings() = 0;

  // Loads and commits the host's settings or, if it has none, those that new hosts start from.
  void LoadSettings();
  // Does nothing unless the settings were loaded: it would put initial values over the user's.
  void SaveSettings();

 private:
  class SpecialValidator;

  void AttachValidators();
  HRESULT CommitPendingValues(std::span<const GUID> liveIds, VARIANT* pReason);
  HRESULT StorePendingValues();

  // What was last applied. The change lock guards it.
  CQelSettings m_settingsInForce;
  bool m_bSettingsLoaded = false;
};

}  // namespace QLC
