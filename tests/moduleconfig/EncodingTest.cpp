/*
 * Checks how typed values pass through a VARIANT into registry values, streams and storage files,
 * and back again. The helpers build variants of an exact type, and the tables pair them with the
 * bytes expected. The round trips encode what was read a second time and compare those bytes, so
 * no comparison of variants is needed.
 */
#include <gmock/gmock.h>

#include "moduleconfig/RegistryValue.h"
#include "moduleconfig/SafeArray.h"
#include "moduleconfig/StorageIO.h"
#include "moduleconfig/VariantTraits.h"
#include "platform/RegKey.h"
#include "support/Parameters.h"
#include "support/Process.h"
#include "support/UserKey.h"
#include "wintools/Strings.h"

namespace {

using namespace ModuleConfig;
using namespace Support;

// The C++ type of the argument picks the VARTYPE, so the suffix of a literal matters: -1ll gives a
// 64-bit value and 1.5 a double.
template <class T>
CComVariant Number(T number) {
  CComVariant value;
  VariantTraits<T>::ToVariant(&value, &number);
  return value;
}

// release() hands the array over to the variant, whose vt has to name the same element type as the
// array.
CComVariant Array(VARTYPE elementType, ULONG ulCount, const Bytes& raw = {}) {
  CComVariant array;
  array.vt = VT_ARRAY | elementType;
  array.parray = MakeSafeArray(elementType, ulCount, raw).release();
  return array;
}

// SafeArrayPutElement copies the BSTR, so the temporary may go at the end of the statement.
CComVariant Texts(const std::vector<std::wstring>& texts) {
  CComVariant array = Array(VT_BSTR, texts.size());
  for (LONG i = 0; i < std::ssize(texts); ++i)
    SafeArrayPutElement(array.parray, &i, CComBSTR(texts[i]).Get());
  return array;
}

CComVariant Blank(VARTYPE type) {
  CComVariant value;
  value.vt = type;
  return value;
}

Bytes Encode(const VARIANT& value) {
  return GetContent(CStreamIO::CreateInMemory().WriteVariant(value).Get());
}

TEST(VariantTraits, ConvertsFlagsAndTexts) {
  const CComVariant number(-2);
  // Any number but 0 is true, whereas -2 is out of range for an unsigned char and gives no value.
  EXPECT_EQ(ConvertVariant<bool>(&number), true);
  EXPECT_EQ(ConvertVariant<unsigned char>(&number), std::nullopt);

  CComBSTR text;
  // S_FALSE tells that the value had to be converted, here from a number to a text.
  EXPECT_EQ(VariantTraits<BSTR>::FromVariant(&text, &number), S_FALSE);
  // This would take the place of a text that had been freed.
  const CComBSTR sameSize(L"xx");
  EXPECT_EQ(text.View(), L"-2");
}

TEST(RegistryValue, HasTheFormOfItsTypeAndIsReadBack) {
  // The 16 bits of the short -1 are widened without their sign, which gives 65535. The double 1.5
  // is 0x3FF8000000000000, stored with the lowest byte first. In the list of texts a 0 ends each
  // text and one more ends the list.
  const std::pair<CComVariant, RegistryValue> cases[] = {
      {Number<unsigned char>(200), RegistryValue::Dword(200)},
      {Number<short>(-1), RegistryValue::Dword(65535)},
      {Number(true), RegistryValue::Dword(1)},
      {Number(-1ll), {REG_QWORD, Bytes(8, 0xFF)}},
      {Number(1.5), {REG_BINARY, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}}},
      {Array(VT_I2, 2, {1, 0, 2, 0}), {REG_BINARY, {1, 0, 2, 0}}},
      {Texts({L"a", L"bc"}), {REG_MULTI_SZ, {'a', 0, 'b', 'c', 0, 0}}},
  };
  const UserKey path(L"Software\\Qelcaster test");
  CRegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path.GetPath()), S_OK);

  for (const auto& [value, expected] : cases) {
    RegValueRef first = {.hKey = key.Get(), .szName = "First"};
    SaveParamToRegistry(first, &value);
    // The type has to be set before loading, because the registry does not tell it: REG_DWORD
    // stands for three of these types and REG_BINARY for two.
    CComVariant read = Blank(value.vt);
    LoadParamFromRegistry(first, &read);
    EXPECT_EQ(first.status, ERROR_SUCCESS);

    RegValueRef second = {.hKey = key.Get(), .szName = "Second"};
    SaveParamToRegistry(second, &read);
    EXPECT_EQ(path.GetValues()["First"], expected) << value.vt;
    EXPECT_EQ(path.GetValues()["Second"], expected) << value.vt;
  }
}

TEST(StreamIO, AVariantHasTheFormOfItsTypeAndIsReadBack) {
  // Two bytes of VARTYPE come first, lowest byte first, then the value. An array has the flag
  // 0x2000 in its type and a 4-byte count before its elements. For an array of texts nothing
  // follows the count, and for an object nothing follows the type.
  const struct {
    CComVariant value;
    Bytes bytes;
  } cases[] = {
      {CComVariant(), {0, 0}},
      {Number<signed char>(-1), {16, 0, 0xFF}},
      {Number<unsigned short>(0x102), {18, 0, 2, 1}},
      {Number(1ull << 56), {21, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {Blank(VT_BSTR), {8, 0, 0, 0, 0, 0}},
      {Blank(VT_UNKNOWN), {13, 0}},
      {Array(VT_I4, 1, {1, 2, 3, 4}), {3, 0x20, 1, 0, 0, 0, 1, 2, 3, 4}},
      {Texts({L"a", L"b"}), {8, 0x20, 2, 0, 0, 0}},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(Encode(value), expected);
    // The variant starts with a text, so that reading has to replace an old value.
    CComVariant read(L"replaced");
    EXPECT_EQ(CStreamIO(MakeStream(expected)).ReadVariant(read).GetResult(), S_OK);
    EXPECT_EQ(Encode(read), expected);
  }

  // A decimal keeps its type, 14, but is written as text: 4 bytes of length, then "7" and its
  // terminator in UTF-16.
  CComVariant decimal(7);
  VariantChangeType(&decimal, &decimal, 0, VT_DECIMAL);
  EXPECT_EQ(Encode(decimal), (Bytes{14, 0, 4, 0, 0, 0, '7', 0, 0, 0}));
}

TEST(StorageIO, CarriesAMediaTypeAndATextThroughAFile) {
  CMediaType type(MakeSubtype("auds"), MakeSubtype(0xFF));
  type.SetFormat(MakeSubtype(1), RandomBytes(5000));
  CStreamIO written = CStreamIO::CreateInMemory();
  written.WriteMediaType(type).WriteAnsiString("ab");
  EXPECT_EQ(written.GetSize(), 88u + 5000 + 12);

  const TempFolder folder;
  const std::wstring path = AnsiToWide(folder / "storage");
  CStorageIO saved;
  EXPECT_EQ(saved.CreateStream(L"Stream").CopyFrom(written), S_OK);
  EXPECT_EQ(saved.SaveToFile(path.c_str()), S_OK);

  CStorageIO loaded;
  EXPECT_EQ(loaded.LoadFromFile(path.c_str()), S_OK);
  CMediaType read;
  std::string text;
  EXPECT_EQ(loaded.OpenStream(L"Stream").ReadMediaType(read).ReadAnsiString(text).GetResult(),
            S_OK);
  EXPECT_EQ(read.subtype, type.subtype);
  EXPECT_EQ(ToBytes(read.Format()), ToBytes(type.Format()));
  EXPECT_EQ(text, "ab");

  // The format block alone takes 5000 bytes, so this cut falls inside the media type and reading
  // it has to fail.
  written.SetSize(5000);
  written.Rewind();
  EXPECT_EQ(written.ReadMediaType(read).GetResult(), E_FAIL);
}

}  // namespace
