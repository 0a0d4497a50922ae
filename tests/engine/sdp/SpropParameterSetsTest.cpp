#include <gtest/gtest.h>

#include "engine/sdp/SpropParameterSets.h"
#include "support/Bytes.h"

namespace Qelcaster::sdp {
namespace {

// The sets are those of the example in RFC 3984, 8.2.1.
TEST(SpropParameterSets, ListsTheCompleteSetsOfEitherForm) {
  const std::string sps = "6742000A9653058988";
  const std::string pps = "68C96388";
  const struct {
    std::string block;
    const char* szText;
  } cases[] = {
      {"00000001" + sps + "000001" + pps, "Z0IACpZTBYmI,aMljiA=="},
      {"000001" + sps + "00000001" + pps, "Z0IACpZTBYmI,aMljiA=="},
      {"0009" + sps + "0004" + pps, "Z0IACpZTBYmI,aMljiA=="},
      // A second picture parameter set, which the stream has no other way to deliver.
      {"000001" + sps + "000001" + pps + "000001 685BE3", "Z0IACpZTBYmI,aMljiA==,aFvj"},
      {"0009" + sps + "0004" + pps + "0003 685BE3", "Z0IACpZTBYmI,aMljiA==,aFvj"},
      // A delimiter, an SEI, padding.
      {"000001 09F0 000001" + sps + "000001" + pps + "000001 060580", "Z0IACpZTBYmI,aMljiA=="},
      {"0009" + sps + "0004" + pps + "000000", "Z0IACpZTBYmI,aMljiA=="},
      // Blocks that end too soon.
      {"00000001" + sps, "Z0IACpZTBYmI"},
      {"0009" + sps + "0005" + pps, "Z0IACpZTBYmI"},
      {"0009" + sps + "00", "Z0IACpZTBYmI"},
      {"FFFF" + sps, ""},
      {"000001", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    QelStreamDescr stream;
    stream.decoderConfig.fill(0x68);  // What lies beyond the block would pass for a set.
    stream.SetDecoderConfig(Support::FromHex(c.block));
    EXPECT_EQ(GetSpropParameterSets(stream), c.szText) << c.block;
  }
}

}  // namespace
}  // namespace Qelcaster::sdp
