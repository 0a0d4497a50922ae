/*
 * Exercises parameters and their container through the interfaces that a client uses. A parameter
 * has a pending value, which Set changes, and a stored one, which a commit changes. A commit
 * passes the changed ids to the hook, whose result m_hrHook decides, and then to the listeners.
 * Parameter and Container are two names for one fixture, which sorts the tests into two suites,
 * while the lifetime tests build containers of their own.
 */
#include <gmock/gmock.h>

#include <thread>

#include "moduleconfig/SmallConfig.h"
#include "platform/Module.h"
#include "support/Listener.h"

namespace {

using namespace ModuleConfig;
using namespace std::string_view_literals;
using Support::Listener;
using Support::ToText;
using testing::ElementsAre;
using testing::IsEmpty;

using Parameter = SmallConfigTest;
using Container = SmallConfigTest;

TEST_F(Parameter, TakesOrRefusesAValueWithoutTouchingTheStoredOne) {
  // The rows run in order on the same parameters, so a refused value has to leave the pending
  // value of the row before. S_OK means that the type fitted, S_FALSE that the value was converted
  // or shortened. Level takes 1 and 255 but neither 0 nor 256. The sv suffix keeps the null inside
  // the literal, so that it is the parameter which cuts the text there.
  const struct {
    GUID id;
    CComVariant value;
    HRESULT hr;
    const char* szPending;
  } cases[] = {
      {kLevel, CComVariant(1), S_OK, "1"},
      {kLevel, CComVariant(255ul), S_FALSE, "255"},
      {kLevel, CComVariant(L"17"), S_FALSE, "17"},
      {kLevel, CComVariant(0), E_INVALIDARG, "17"},
      {kLevel, CComVariant(256), E_INVALIDARG, "17"},
      {kLevel, CComVariant(L"x"), E_INVALIDARG, "17"},
      {kSwitch, CComVariant(1.0f), S_FALSE, "1"},
      {kSwitch, CComVariant(2), E_INVALIDARG, "1"},
      {kGain, CComVariant(L"abc"), DISP_E_TYPEMISMATCH, "1.5"},
      {kName, CComVariant(5), E_FAIL, "default"},
      {kName, CComVariant(L"cut\0off"sv), S_FALSE, "cut"},
      {kMeter, CComVariant(1ul), E_ACCESSDENIED, "0"},
  };
  for (const auto& c : cases) {
    const std::string given = ToText(c.value);
    const std::string stored = m_params.Get(c.id);
    EXPECT_EQ(m_params->SetValue(&c.id, &c.value), c.hr) << given;
    EXPECT_EQ(m_params.GetPending(c.id), c.szPending) << given;
    EXPECT_EQ(m_params.Get(c.id), stored) << given;
    // The conversion has to work on a copy, because the value belongs to the caller.
    EXPECT_EQ(ToText(c.value), given);
  }
  EXPECT_EQ(m_params[kMeter]->SetValue(nullptr, FALSE), E_POINTER);
}

TEST_F(Parameter, StaysDirtyWhenTheHookRefusesItsCommit) {
  m_params.Set(kLevel, 6);
  m_params.Set(kName, L"x");
  m_config.m_hrHook = E_ABORT;
  // The hook refuses, but the y has already reached the stored value, as the "7y" below shows.
  // What remains of the refusal is the dirty mark, which makes the next full commit report the
  // name again.
  EXPECT_EQ(Store(kName, L"y"), E_ABORT);
  m_config.m_hrHook = S_OK;
  EXPECT_EQ(Store(kLevel, 7), S_OK);
  // Store commits one parameter: the name is still dirty here and is not reported.
  EXPECT_THAT(m_config.m_changed, ElementsAre(kLevel));
  EXPECT_EQ(m_params.Get(kLevel) + m_params.Get(kName), "7y");

  m_params.Commit();
  // The meter is reported by a full commit even though nobody has set it.
  EXPECT_THAT(m_config.m_changed, ElementsAre(kName, kMeter));
}

TEST_F(Parameter, ListsAndTranslatesItsValidValues) {
  const CComPtr<IParamConfig> pSwitch = m_params[kSwitch];
  long lCount = 0;
  // Without arrays the call gives the number of values, and S_FALSE.
  EXPECT_EQ(pSwitch->EnumValidValues(&lCount, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(lCount, 2);

  CComVariant values[3];
  // The count limits what is written: with room for one, the second variant stays empty. With room
  // for three, the two values keep their own types and the third stays empty.
  lCount = 1;
  EXPECT_EQ(pSwitch->EnumValidValues(&lCount, values, nullptr), S_OK);
  EXPECT_EQ(values[1].vt, VT_EMPTY);
  lCount = 3;
  EXPECT_EQ(pSwitch->EnumValidValues(&lCount, values, nullptr), S_OK);
  EXPECT_THAT((std::array{values[0].vt, values[1].vt, values[2].vt}),
              ElementsAre(VT_INT, VT_UI1, VT_EMPTY));
  EXPECT_EQ(m_params[kLevel]->EnumValidValues(&lCount, nullptr, nullptr), E_UNEXPECTED);
  EXPECT_EQ(m_params[kName]->EnumValidValues(&lCount, nullptr, nullptr), E_NOTIMPL);

  CComVariant value;
  // The meaning is compared with regard to case.
  EXPECT_EQ(pSwitch->MeaningToValue(L"on", &value), E_UNEXPECTED);
  ASSERT_EQ(pSwitch->MeaningToValue(L"On", &value), S_OK);
  pSwitch->SetValue(&value, TRUE);

  CComBSTR meaning;
  CComBSTR name;
  // Both flags start as TRUE, so that FALSE can come from the call alone.
  BOOL bReadOnly = TRUE;
  BOOL bVisible = TRUE;
  ASSERT_EQ(pSwitch->GetFullInfo(&value, &meaning, &name, &bReadOnly, &bVisible), S_OK);
  EXPECT_EQ(value.intVal, 1);
  EXPECT_EQ(meaning.View(), L"On");
  EXPECT_EQ(name.View(), L"Switch");
  EXPECT_FALSE(bReadOnly || bVisible);
}

TEST_F(Parameter, IsReadWholeWhileAnotherThreadReplacesItsText) {
  // The texts differ in length and letter, so a read that mixed them would equal neither.
  const std::string texts[] = {std::string(3000, 'a'), std::string(5000, 'b')};
  const std::wstring wide[] = {std::wstring(3000, 'a'), std::wstring(5000, 'b')};
  // The first text is stored before the thread starts, or the first reads could find the fixture's
  // own values.
  Store(kName, wide[0]);
  // At the end of the test, or when an assertion leaves it early, the jthread requests a stop and
  // joins. The arrays are declared before it and so outlive the writer.
  const std::jthread writer([&](std::stop_token stop) {
    for (int i = 0; !stop.stop_requested(); ++i) Store(kName, wide[i % 2]);
  });
  for (int i = 0; i < 5000; ++i) {
    const std::string text = i % 2 ? m_params.Get(kName) : m_params.GetPending(kName);
    ASSERT_TRUE(text == texts[0] || text == texts[1]);
  }
}

TEST(ParameterLifetime, AReferenceKeepsTheContainerAndTheContainerFreesItsValues) {
  // These variables stand outside the container, so the test can see what it frees. The inner
  // block drops pConfig, after which pText alone holds the container.
  CComBSTR text;
  CComPtr<IUnknown> pObject;
  CComPtr<IParamConfig> pText;
  {
    const CComPtr<SmallConfig> pConfig = new SmallConfig;
    pText = &pConfig->AddParam<CParamStr>({kUnknownId, "Text", 0}, text, L"first");
    IParamConfig& param = pConfig->AddParam<CParamUnk>({GUID_NULL, "Object", 0}, pObject);

    CComVariant value;
    EXPECT_EQ(param.GetValue(&value, TRUE), E_FAIL);
    value.vt = VT_UNKNOWN;
    // Detach leaves the one reference to the variant, which releases it at the end of the block.
    value.punkVal = CComPtr((new CUnknown)->GetOwner()).Detach();
    EXPECT_EQ(param.SetValue(&value, FALSE), S_OK);

    // A stream carries no object, and does not take this one away.
    const Support::Parameters params(pConfig.Get());
    EXPECT_EQ(params.Load(params.Save()), S_OK);
    EXPECT_EQ(pObject.Get(), value.punkVal);
  }
  EXPECT_EQ(text.View(), L"first");
  // This parameter keeps the text behind the null, unlike the name in the first test, which is cut
  // there.
  const CComVariant value(L"a\0b"sv);
  EXPECT_EQ(pText->SetValue(&value, TRUE), S_OK);
  EXPECT_EQ(text.View(), L"a\0b"sv);

  pText.Reset();
  // The last reference to a parameter has gone, and the container with it, so the text must have
  // been freed and reset.
  EXPECT_EQ(text.Get(), nullptr);
  EXPECT_FALSE(IsModuleLocked());
}

TEST(ParameterLifetime, TheSettingsOfAContainerOutliveItsParameters) {
  struct Settings {
    // The parameters refer to members of the settings. If these were destroyed first, a parameter
    // would free its text in a dead object. A text that is already null here proves the right
    // order.
    ~Settings() { EXPECT_EQ(text.Get(), nullptr); }
    CComBSTR text;
  };
  struct Config : CUnknown, CModuleConfigImpl<Settings> {
    FORWARD_IUNKNOWN_TO_OWNER
    Config() : CModuleConfigImpl(GUID_NULL, 0) {
      AddParam<CParamStr>({kName, "Name", 0}, m_settings.text, L"first");
    }
    bool IsVersionUnsupported() const override { return false; }
    HRESULT OnParamsChanged(long, const GUID*, VARIANT*) override { return S_OK; }
  };
  const Config config;
}

TEST_F(Container, FindsParametersByIdAndListsThemInOrder) {
  EXPECT_THAT(m_params.GetIds(), ElementsAre(kLevel, kSwitch, kGain, kName, kMeter));
  GUID ids[4] = {};
  // Five ids do not fit into four places. The call reports the number needed and writes none, so
  // ids[0] is still GUID_NULL.
  long lCount = 4;
  EXPECT_EQ(m_params->EnumParams(&lCount, ids), S_FALSE);
  EXPECT_EQ(lCount, 5);
  EXPECT_EQ(ids[0], GUID_NULL);

  CComVariant value(1);
  CComPtr<IParamConfig> pParam;
  EXPECT_EQ(m_params->SetValue(&kUnknownId, &value), E_UNEXPECTED);
  EXPECT_EQ(m_params->GetValue(&kUnknownId, &value), E_INVALIDARG);
  // The variant held 1 before, so a failed GetValue empties it.
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(m_params->GetParamConfig(&kUnknownId, &pParam), E_INVALIDARG);
  EXPECT_EQ(m_params->IsSupported(&kUnknownId), S_FALSE);
  EXPECT_EQ(m_params->IsSupported(&kGain), S_OK);
}

TEST_F(Container, TellsListenersOnlyWhatTheHookHasTaken) {
  Listener listener;
  m_params->RegisterForNotifies(&listener);
  m_params.Set(kGain, 2);
  m_config.m_hrHook = E_ABORT;
  EXPECT_EQ(m_params.Commit(), E_ABORT);
  EXPECT_THAT(listener.m_heard, IsEmpty());

  m_config.m_hrHook = S_OK;
  EXPECT_EQ(m_params.Commit(), S_OK);
  EXPECT_EQ(m_params.Commit(), S_OK);
  // The refused commit left the gain dirty, so the next one reports it. The one after that has the
  // meter alone to tell.
  EXPECT_THAT(listener.m_heard, ElementsAre(ElementsAre(kGain, kMeter), ElementsAre(kMeter)));
}

TEST_F(Container, BringsPendingValuesBackToTheStoredOnesOrToTheDefaults) {
  Store(kLevel, 3);
  m_params.Set(kLevel, 9);
  m_params.Set(kName, L"x");
  EXPECT_EQ(m_params->DeclineChanges(), S_OK);
  // The name goes back to the stored "ab", which differs from its default.
  EXPECT_THAT(GetPendingValues(), ElementsAre("3", "0", "1.5", "ab"));
  EXPECT_THAT(m_config.m_changed, ElementsAre(kLevel, kName));

  EXPECT_EQ(m_params->SetDefState(), S_OK);
  EXPECT_THAT(GetPendingValues(), ElementsAre("5", "0", "1.5", "default"));
  // Restoring the defaults reports the four writable parameters, even those whose value stays the
  // same.
  EXPECT_THAT(m_config.m_changed, ElementsAre(kLevel, kSwitch, kGain, kName));
}

TEST_F(Container, CallsAListenerForEachRegistrationAndNotAfterItHasLeft) {
  Listener twice;
  Listener leaving;
  // The listener leaves from inside its own notification, while the container is going through the
  // list.
  leaving.m_reaction = [&] { m_params->UnregisterFromNotifies(&leaving); };
  for (Listener* pListener : {&leaving, &twice, &leaving, &twice})
    m_params->RegisterForNotifies(pListener);
  m_params.Commit();
  m_params->UnregisterFromNotifies(&twice);
  m_params.Commit();
  // Unregistering removes both registrations of a listener, so the second one of leaving is
  // skipped in the same commit. The other listener hears that commit twice and the next one not at
  // all.
  EXPECT_EQ(leaving.m_heard.size(), 1u);
  EXPECT_EQ(twice.m_heard.size(), 2u);
}

}  // namespace
