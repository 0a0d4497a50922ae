/*
 * Checks text conversion, copying and splitting, above all at buffer limits and on null input.
 */
#include <gtest/gtest.h>

#include "wintools/Strings.h"

namespace {

using namespace WinTools;

TEST(Strings, ConversionsAreCutToTheirBufferAndTerminated) {
  char szAnsi[260];
  // 260 characters hold 259 and the terminator.
  EXPECT_EQ(WideToAnsi(std::wstring(300, L'x').c_str(), szAnsi, 260), std::string(259, 'x'));
  wchar_t szWide[4];
  EXPECT_STREQ(AnsiToWide("abcdef", szWide, 4), L"abc");
  EXPECT_EQ(WideToAnsi(L"caf\u00E9", 1252), "caf\xE9");
  EXPECT_EQ(AnsiToWide("caf\xE9", 1252), L"caf\u00E9");

  EXPECT_EQ(CopyString(szAnsi, L"wide"), S_OK);
  EXPECT_STREQ(szAnsi, "wide");
  EXPECT_EQ(CopyString(szAnsi, static_cast<const char*>(nullptr)), E_INVALIDARG);
  // A refused copy must also clear the old text.
  EXPECT_STREQ(szAnsi, "");
  EXPECT_EQ(CopyString({}, "text"), E_INVALIDARG);
}

TEST(Strings, TokensAndBlanksAreTakenOut) {
  std::string text = ",; one,;two";
  EXPECT_EQ(TakeToken(text, ",; "), "one");
  // Leading separators are skipped and the one that ends the token is consumed, so the next stays.
  EXPECT_EQ(text, ";two");
  EXPECT_EQ(TakeToken(text, ",; "), "two");
  EXPECT_EQ(TakeToken(text, ",; "), "");

  text = " a \tb ";
  RemoveSpaces(text);
  // Spaces go everywhere, but the tab stays.
  EXPECT_EQ(text, "a\tb");
}

}  // namespace
