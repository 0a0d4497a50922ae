/*
 * Compares two text formatters, one for raw bytes and one for signed time values, with fixed
 * strings, down to empty input and the lowest 64-bit value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/Base64.h"
#include "platform/ReferenceTime.h"

namespace {

TEST(Base64, EncodesTheVectorsOfRfc4648) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\x14\xfb\x9c\x03\xd9\x7e", "FPucA9l+"},
  };
  for (const auto& [data, text] : cases) {
    EXPECT_EQ(Base64Encode({reinterpret_cast<const BYTE*>(data.data()), data.size()}), text);
  }
}

TEST(ReferenceTime, IsShownInSecondsWithItsSign) {
  EXPECT_EQ(FormatReferenceTime(15'000'000), "1.5000000 sec");
  EXPECT_EQ(FormatReferenceTime(-1), "-0.0000001 sec");
  // This value has no positive counterpart in 64 bits, so negating it before formatting would
  // overflow.
  EXPECT_EQ(FormatReferenceTime(std::numeric_limits<LONGLONG>::min()), "-922337203685.4775808 sec");
}

}  // namespace
