/*
 * Compares the whole Base64 text of the object descriptor with one put together from hex pieces.
 * The expected text is nested: the access units are encoded into data URLs first, and the
 * descriptor that holds those URLs is then encoded as a whole. The tests vary the kind, number and
 * order of the streams.
 */
#include <gtest/gtest.h>

#include "engine/sdp/Mpeg4Iod.h"
#include "platform/Base64.h"
#include "support/Bytes.h"

namespace Qelcaster::QelIsmaTools {
namespace {

using Support::Bytes;
using Support::FromHex;
using Type = QelStreamType;

const std::string kVideoObject =
    "01 1B 051F 03 17 00C9 24 0065 04 0D 20 11 001770 0000FA00 0000C350 06 01 04";
const std::string kAudioObject =
    "01 19 029F 03 15 0065 05 04 0D 40 15 0007D0 00003E80 00003E80 06 01 03";

Bytes Url(const std::string& prefix, const std::string& accessUnit) {
  const std::string url = prefix + Base64Encode(FromHex(accessUnit));
  return {url.begin(), url.end()};
}

// `head` runs up to the URL of the object descriptor stream.
std::string ExpectedIod(const std::string& head, const std::string& accessUnit) {
  return Base64Encode(Support::Join({
      FromHex(head),
      Url("data:application/mpeg4-od-au;base64,", accessUnit),
      FromHex("04 0D 01 05 0000C8 00000000 00000000  06 09 01 0000000000000000"),
      FromHex("03 61 0002 40 3E"),
      Url("data:application/mpeg4-bifs-au;base64,", "C0101281302A05726104885045053F00"),
      FromHex("04 12 02 0D 000014 00000000 00000000 05 03 000040  06 09 01 0000000000000000"),
  }));
}

std::string VideoOnly(const std::string& scene) {
  return ExpectedIod("02 815A 000F 01" + scene + "010101 03 6E 0001 40 50", "01 1D" + kVideoObject);
}

std::string AudioOnly(const std::string& scene) {
  return ExpectedIod("02 8156 000F 01" + scene + "010101 03 6A 0001 40 4C", "01 1B" + kAudioObject);
}

// Many types share one expected text, since just video or audio matters there; the version does
// depend on the type. The profile 0x01F5 enters the text as its low byte, F5.
TEST(Mpeg4Iod, DescribesASingleStreamOfAnyType) {
  const struct {
    Type type;
    int nVersion;
    std::string text;
  } cases[] = {
      {Type::kMpeg4Video, 1, VideoOnly("F5")}, {Type::kH264, 2, VideoOnly("F5")},
      {Type::kMpeg1Video, 1, VideoOnly("F5")}, {Type::kMpeg2Video, 1, VideoOnly("F5")},
      {Type::kAac, 1, AudioOnly("F5")},        {Type::kLatm, 0, AudioOnly("F5")},
      {Type::kAmr, 0, AudioOnly("F5")},        {Type::kMpeg1Audio, 0, AudioOnly("F5")},
      {Type::kMpeg2Audio, 0, AudioOnly("F5")},
  };
  CMpeg4Iod iod;
  for (const auto& c : cases) {
    iod.AddStreamDescr({.type = c.type, .dwProfile = 0x01F5});
    EXPECT_EQ(iod.GetVersion(), c.nVersion);
    EXPECT_EQ(iod.Create(), c.text);
    // The same object serves all cases, so a stream left behind by Clear would spoil the next
    // text.
    iod.Clear();
    EXPECT_EQ(iod.GetVersion(), 0);
  }
}

TEST(Mpeg4Iod, TheFirstVideoStreamLeads) {
  CMpeg4Iod iod;
  iod.AddStreamDescr({.type = Type::kMpeg1Audio});
  iod.AddStreamDescr({.type = Type::kH264, .dwProfile = 0x42E01E});
  iod.AddStreamDescr({.type = Type::kMpeg4Video});

  const std::string expected = ExpectedIod("02 817F 000F 01 1E 010101 03 8112 0001 40 74",
                                           "01 38" + kVideoObject + kAudioObject);
  EXPECT_EQ(expected.size(), 344u);
  EXPECT_EQ(iod.GetVersion(), 2);
  EXPECT_EQ(iod.Create(), expected);
  // A repeated call must give the same text, so Create may not use up or alter what was added.
  EXPECT_EQ(iod.Create(), expected);
}

}  // namespace
}  // namespace Qelcaster::QelIsmaTools
