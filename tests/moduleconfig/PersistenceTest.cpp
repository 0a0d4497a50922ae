/*
 * Checks the two ways in which a container keeps its parameters, as a stream and in the registry.
 * The stream tests put records together byte by byte and compare them with what Save writes, or
 * feed them to Load. The registry tests cover a readable form with one value per parameter and a
 * form that holds the whole stream in one value. Both look at pending and stored values apart,
 * since a stream is committed on loading and the readable form is not.
 */
#include <gmock/gmock.h>

#include "moduleconfig/SmallConfig.h"
#include "moduleconfig/StorageIO.h"
#include "support/UserKey.h"

namespace {

using namespace Support;
using testing::ElementsAre;
using testing::Key;
using testing::Pair;

constexpr std::size_t kVersionOffset = sizeof(GUID);

// A record is the 16 bytes of the id, the value in its variant form and 4 bytes of visibility.
// That makes 26 bytes for an int, whose value takes 2 for the type and 4 for the number.
Bytes Record(const GUID& id, const Bytes& value, BYTE visible = 0) {
  return Join({BytesOf(id), value, {visible, 0, 0, 0}});
}

class ParameterStream : public SmallConfigTest {
 protected:
  // The GUID at the front is taken from a real save, so that the test need not know it. The
  // version 3, the number of records and the records follow.
  Bytes Stream(const std::vector<Bytes>& records) const {
    Bytes format = m_params.Save();
    format.resize(kVersionOffset);
    return Join({format, {3, 0, 0, 0}, BytesOf<DWORD>(records.size()), Join(records)});
  }

  const Bytes m_level9 = Record(kLevel, {VT_INT, 0, 9, 0, 0, 0});
};

TEST_F(ParameterStream, HoldsTheStoredValueOfEveryWritableParameter) {
  // This value stays pending, so the stream has to hold the 5 that is stored.
  m_params.Set(kLevel, 6);
  EXPECT_EQ(m_params.Save(), Stream({
                                 Record(kLevel, {0x16, 0, 5, 0, 0, 0}, 1),
                                 Record(kSwitch, {0x16, 0, 0, 0, 0, 0}),
                                 Record(kGain, {0x04, 0, 0, 0, 0xC0, 0x3F}),
                                 Record(kName, {0x08, 0, 6, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}),
                             }));
  ULARGE_INTEGER size;
  m_params->GetSizeMax(&size);
  // The header takes 16 + 4 + 4 = 24 bytes. The result, 208, is an upper bound: the stream above
  // has 24 + 3 * 26 + 32 = 134 bytes.
  EXPECT_EQ(size.QuadPart, 24u + 3 * 44 + 48 + 2 * 2);
}

TEST_F(ParameterStream, LoadsWhatTheParametersTakeAndCommits) {
  // The unknown id is skipped and the level 0, being out of range, is refused, yet the load
  // succeeds. The switch takes its visibility from the record but not its value. The gain is
  // converted from a short, and a length of 2 is a bare terminator, an empty text.
  EXPECT_EQ(m_params.Load(Stream({
                Record(kUnknownId, {VT_BSTR, 0, 4, 0, 0, 0, 'x', 0, 0, 0}),
                Record(kLevel, {VT_INT, 0, 0, 0, 0, 0}),
                Record(kSwitch, {VT_INT, 0, 1, 0, 0, 0}, 1),
                Record(kGain, {VT_I2, 0, 7, 0}),
                Record(kName, {VT_BSTR, 0, 2, 0, 0, 0, 0, 0}),
            })),
            S_OK);
  EXPECT_THAT(GetPendingValues(), ElementsAre("5", "0", "7", ""));
  EXPECT_THAT(m_config.m_changed, ElementsAre(kGain, kName, kMeter));
  BOOL bVisible = FALSE;
  m_params[kSwitch]->GetVisible(&bVisible);
  EXPECT_TRUE(bVisible);

  // A refusal by the hook becomes the result of the load.
  m_config.m_hrHook = E_ABORT;
  EXPECT_EQ(m_params.Load(Stream({m_level9})), E_ABORT);
}

TEST_F(ParameterStream, ThatIsForeignTruncatedOrHostileChangesNothing) {
  const Bytes good = Stream({m_level9, Record(kName, {VT_BSTR, 0, 4, 0, 0, 0, 'x', 0, 0, 0})});
  std::vector<Bytes> streams = {good, good};
  // One stream gets a foreign GUID and the other a foreign version.
  ++streams[0][0];
  ++streams[1][kVersionOffset];
  // The good stream has 24 + 26 + 30 = 80 bytes, so this adds its 80 shorter beginnings, the empty
  // one included.
  for (std::size_t size = 0; size < good.size(); ++size)
    streams.push_back(ToBytes({good.data(), size}));
  // The first two have a length far beyond the stream and an odd one. The third claims 0x40000000
  // elements of 4 bytes, a size of 2^32 that wraps to 0 in 32 bits. The last holds a pointer,
  // which must not be followed.
  for (const Bytes& value : std::vector<Bytes>{
           {VT_BSTR, 0, 0xFE, 0xFF, 0xFF, 0xFF, 'x', 0},
           {VT_BSTR, 0, 1, 0, 0, 0, 'x'},
           {VT_I4, VT_ARRAY >> 8, 0, 0, 0, 0x40},
           {VT_VARIANT, VT_ARRAY >> 8, 0xFF, 0xFF, 0xFF, 0x03},
           {VT_EMPTY, VT_ARRAY >> 8, 1, 0, 0, 0},
           {VT_I4, VT_BYREF >> 8, 8, 7, 6, 5, 4, 3, 2, 1},
       }) {
    // The valid level in front shows whether a load applies records before it has checked those
    // behind them.
    streams.push_back(Stream({m_level9, Record(kName, value)}));
  }

  const Bytes before = m_params.Save();
  for (const Bytes& stream : streams) {
    SCOPED_TRACE(testing::PrintToString(stream));
    EXPECT_EQ(m_params.Load(stream), E_FAIL);
    ASSERT_THAT(GetPendingValues(), ElementsAre("5", "0", "1.5", "default"));
    ASSERT_EQ(m_params.Save(), before);
  }
  // The unchanged stream loads, so the failures above come from the changes made to it.
  EXPECT_EQ(m_params.Load(good), S_OK);
}

TEST_F(ParameterStream, ThatCannotBeWrittenFailsTheSave) {
  ModuleConfig::CStorageIO storage;
  // The temporary stream is closed at the end of this statement, without which the exclusive
  // opening below would fail.
  storage.CreateStream(L"Stream");
  CComPtr<IStream> pReadOnly;
  ASSERT_EQ(storage.Get()->OpenStream(L"Stream", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                      &pReadOnly),
            S_OK);
  EXPECT_EQ(m_params->Save(pReadOnly, FALSE), STG_E_ACCESSDENIED);
}

class ParameterRegistry : public SmallConfigTest {
 protected:
  HRESULT Save(bool bReadable) {
    return m_params->SaveToRegistry(HKEY_CURRENT_USER, m_key.GetPath(), bReadable);
  }
  HRESULT Load(bool bReadable) {
    return m_params->LoadFromRegistry(HKEY_CURRENT_USER, m_key.GetPath(), bReadable);
  }

  // No ANSI code page has both of these letters.
  const UserKey m_key{L"Software\\Qelcaster test \u0416\u05D0"};
};

TEST_F(ParameterRegistry, ReadableFormHasAValueForEachPersistingParameter) {
  // Loading from a key that does not exist succeeds and creates it.
  EXPECT_EQ(Load(true), S_OK);
  EXPECT_TRUE(m_key.Exists());

  m_key.Set("Other", RegistryValue::Dword(1));
  EXPECT_EQ(Save(true), S_OK);
  EXPECT_THAT(m_key.GetValues(),
              ElementsAre(Pair("Gain", RegistryValue{REG_BINARY, {0, 0, 0xC0, 0x3F}}),
                          Pair("Level", RegistryValue::Dword(5)),
                          Pair("Name", RegistryValue::Text("ab")), Key("Other")));

  // With its terminator this text fills 260 characters, and the next test shows that one more is
  // refused.
  const std::string longest(259, 'n');
  m_key.Set("Level", RegistryValue::Dword(200));
  m_key.Set("Switch", RegistryValue::Dword(1));
  m_key.Set("Name", RegistryValue::Text(longest));
  EXPECT_EQ(Load(true), S_OK);
  // The switch is neither written nor read in this form, so the 1 in the key has no effect.
  EXPECT_THAT(GetPendingValues(), ElementsAre("200", "0", "1.5", longest));
  EXPECT_EQ(m_params.Get(kLevel), "5");
}

TEST_F(ParameterRegistry, AValueOfTheWrongTypeSizeOrRangeIsPassedOver) {
  const std::pair<const char*, RegistryValue> cases[] = {
      {"Level", RegistryValue::Text("7")},
      {"Level", {REG_DWORD, {7}}},
      {"Level", {REG_DWORD, {7, 0, 0, 0, 0}}},
      {"Level", {REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0}}},
      {"Level", RegistryValue::Dword(256)},
      {"Gain", RegistryValue::Dword(2)},
      {"Gain", {REG_BINARY, {}}},
      {"Name", RegistryValue::Dword(7)},
      {"Name", RegistryValue::Text(std::string(260, 'n'))},
  };
  // These values differ from the defaults, so a parameter that was reset instead of passed over
  // would show.
  m_params.Set(kName, L"kept");
  m_params.Set(kGain, 3);
  for (const auto& [szName, value] : cases) {
    m_key.Set(szName, value);
    EXPECT_EQ(Load(true), S_OK);
    ASSERT_THAT(GetPendingValues(), ElementsAre("5", "0", "3", "kept"))
        << testing::PrintToString(value.data);
  }
}

TEST_F(ParameterRegistry, StreamFormIsTheOnlyValueOfItsKey) {
  Save(true);
  m_key.Set(std::string(100, 'v'), RegistryValue::Dword(1));
  // The key holds the readable values but no stream yet.
  EXPECT_EQ(Load(false), E_UNEXPECTED);

  // The stream now exceeds 2000 bytes, so a small fixed buffer would not do for loading it.
  Store(kName, std::wstring(1000, 'n'));
  EXPECT_EQ(Save(false), S_OK);
  // Saving the stream removes the readable values and the one with the long name.
  EXPECT_THAT(m_key.GetValues(),
              ElementsAre(Pair("SaveToRegistry", RegistryValue{REG_BINARY, m_params.Save()})));

  Store(kName, L"other");
  EXPECT_EQ(Load(false), S_OK);
  EXPECT_EQ(m_params.GetPending(kName), std::string(1000, 'n'));

  m_key.Set("SaveToRegistry", RegistryValue::Text("no stream"));
  EXPECT_EQ(Load(false), E_FAIL);
}

TEST_F(ParameterRegistry, AValueThatCannotBeWrittenFailsTheSave) {
  // Longer than the name of a value can be.
  const std::string label(20'000, 'n');
  int nStored = 0;
  m_config.AddParam<ModuleConfig::CParamImpl<int>>(
      {kUnknownId, label.c_str(), ModuleConfig::kPersist}, nStored, 0);
  EXPECT_TRUE(FAILED(Save(true)));
  // The values before the failing one stay written, since a save is not undone.
  EXPECT_THAT(m_key.GetValues(), ElementsAre(Key("Gain"), Key("Level"), Key("Name")));
}

TEST_F(ParameterRegistry, AKeyThatCannotBeWrittenFailsTheSave) {
  // Under a volatile key there can be no lasting one.
  HKEY hVolatile = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_key.GetPath(), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &hVolatile, nullptr),
            ERROR_SUCCESS);
  // Both forms have to create the key first, so they fail with the same error.
  for (const BOOL bReadable : {TRUE, FALSE}) {
    EXPECT_EQ(m_params->SaveToRegistry(hVolatile, L"Lasting", bReadable),
              HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));
  }
  RegCloseKey(hVolatile);
}

}  // namespace
