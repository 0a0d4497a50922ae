#pragma once

#include "filter/QelSettings.h"
#include "moduleconfig/ModuleConfig.h"

namespace QLC {

// The filter's parameters, bound to its settings.
class CQelModuleConfig : public ModuleConfig::CModuleConfigImpl<CQelSettings> {
 protected:
  explicit CQelModuleConfig(REFCLSID clsid);

  bool IsVersionUnsupported() const override;

  // Puts earlier settings back. The parameters that this changes keep their pending values and
  // are dirty, as if those had just been set. The caller holds the change lock.
  void RestoreSettings(const CQelSettings& earlier);

 private:
  template <class T>
  ModuleConfig::CBaseParam& AddSetting(const ModuleConfig::ParamInfo& info, T& stored,
                                       const T& defaultValue);
};

}  // namespace QLC
