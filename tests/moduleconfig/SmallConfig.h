/*
 * A configuration class with five parameters, each tied to one field of a settings struct, and the
 * fixture through which tests drive it. The constructor registers the parameters under the ids
 * declared at the top, with their flags, defaults and limits. Store writes a value through
 * m_params and GetPendingValues reads four of them back, while the change hook leaves its ids in
 * m_changed and answers with m_hrHook.
 */
#pragma once

#include <gtest/gtest.h>

#include "moduleconfig/ModuleConfig.h"
#include "moduleconfig/ParamImpl.h"
#include "moduleconfig/ParamStr.h"
#include "moduleconfig/ParamUnk.h"
#include "platform/MediaType.h"
#include "support/Parameters.h"

constexpr GUID kLevel = MakeSubtype(1);   // 1 to 255, at first 5.
constexpr GUID kSwitch = MakeSubtype(2);  // "Off" or "On"; does not persist.
constexpr GUID kGain = MakeSubtype(3);    // A float, at first 1.5.
constexpr GUID kName = MakeSubtype(4);    // At first "ab", by default "default".
constexpr GUID kMeter = MakeSubtype(5);   // Read-only.
constexpr GUID kUnknownId = MakeSubtype(99);

struct SmallSettings {
  int nLevel;
  int nSwitch;
  float fGain;
  CComBSTR name{L"ab"};
  unsigned long ulMeter;
};

// One parameter of each kind. Its hook only keeps what it is told.
class SmallConfig : public CUnknown, public ModuleConfig::CModuleConfigImpl<SmallSettings> {
 public:
  static constexpr DWORD kVersion = 3;

  SmallConfig() : CModuleConfigImpl(GUID_NULL, kVersion) {
    using namespace ModuleConfig;
    AddParam<CParamImpl<int>>({kLevel, "Level", kVisible | kPersist}, m_settings.nLevel, 5)
        .SetValidator(std::make_unique<CParamRange<int>>(1, 255));

    auto pValues = std::make_unique<CValidValues>();
    pValues->Add(std::make_unique<CLimitImpl<int>>(0, "Off"));
    // This limit holds an unsigned char while the parameter is an int, so the list mixes two value
    // types.
    pValues->Add(std::make_unique<CLimitImpl<unsigned char>>(1, "On"));
    AddParam<CParamImpl<int>>({kSwitch, "Switch", 0}, m_settings.nSwitch, 0)
        .SetValidValues(std::move(pValues));

    AddParam<CParamImpl<float>>({kGain, "Gain", kPersist}, m_settings.fGain, 1.5f);
    AddParam<CParamStr2>({kName, "Name", 0}, m_settings.name, L"default");
    AddParam<CParamImpl<unsigned long>>({kMeter, "Meter", kReadOnly | kPersist}, m_settings.ulMeter,
                                        0);
  }

  FORWARD_IUNKNOWN_TO_OWNER
  using CModuleConfig::AddParam;

  // Only version 3 itself is supported, so both 2 and 4 are refused.
  bool IsVersionUnsupported() const override { return GetVersion() != kVersion; }

  // The ids are copied because the array belongs to the caller. Each call replaces the list of the
  // one before, and a count of 0 leaves it empty.
  HRESULT OnParamsChanged(long lCount, const GUID* pIds, VARIANT*) override {
    m_changed.assign(pIds, pIds + lCount);
    return m_hrHook;
  }

  std::vector<GUID> m_changed;
  HRESULT m_hrHook = S_OK;
};

class SmallConfigTest : public testing::Test {
 protected:
  template <class Value>
  HRESULT Store(const GUID& id, Value value) {
    const CComVariant variant(value);
    return m_params[id]->SetValue(&variant, TRUE);
  }

  std::vector<std::string> GetPendingValues() const {
    return {m_params.GetPending(kLevel), m_params.GetPending(kSwitch), m_params.GetPending(kGain),
            m_params.GetPending(kName)};
  }

  // Declared ahead of m_params, which takes its address, since members are initialized in the
  // order of declaration.
  SmallConfig& m_config = *new SmallConfig;
  Support::Parameters m_params{&m_config};
};
