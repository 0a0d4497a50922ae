/*
 * Builds H.263 picture headers bit by bit, sends the pictures through the packetizer and checks
 * payload sizes, presentation times and which pictures are left out. Picture joins a temporal
 * reference with one of the type strings, so a test varies just the header fields it is about.
 * Differing picture sizes serve to tell pictures apart in the output.
 */
#include <gmock/gmock.h>

#include <bitset>

#include "engine/packetizers/QelBasePacketizer.h"
#include "engine/packetizers/VideoRig.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::ElementsAre;

constexpr QelStreamType kType = QelStreamType::kH263;

// H.263, 5.1, from PTYPE on
const std::string kQcif = "10 000 010 0 0000";
const std::string kQcifInter = "10 000 010 1 0000";
const std::string kPlusType = "10 000 111";
const std::string kOptionsWithCustomClock = "001 010 1 0000000000 1000";
const std::string kP = "001 000 001 0";
const std::string kB = "011 000 001 0";

// The 22 bits of the start code come first, then the low 8 bits of the reference.
Bytes Picture(int nTemporalReference, const std::string& type, std::size_t size = 20) {
  const std::string reference = std::bitset<8>(nTemporalReference).to_string();
  return Padded(FromBits("0000000000000000 100000" + reference + type), size);
}

TEST(H263, CutsAPictureEquallyWithoutItsTwoZeroBytes) {
  // Two header bytes replace the two zero bytes. 747 leaves 745 bytes, split into 373 and 372,
  // which gives 375 and 374.
  const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
      {502, {502}}, {747, {375, 374}}, {3002, {602, 602, 602, 602, 602}}};
  for (const auto& [size, payloads] : cases) {
    EXPECT_EQ(PayloadSizes(PacketizeUnits(kType, {Picture(0, kQcif, size)})), payloads);
  }
}

TEST(H263, DropsPicturesWithABrokenHeader) {
  for (const std::string& type :
       {std::string("11 000 010"), std::string("10 000 000"), kPlusType + "000 001 000 000",
        kPlusType + "001 010 0 0000000000 0000" + kP}) {
    EXPECT_THAT(PayloadSizes(PacketizeUnits(kType, {Picture(0, type), Picture(1, kQcif, 30)})),
                ElementsAre(30))
        << type;
  }
}

TEST(H263, FollowsTheTemporalReferenceThroughItsWrapAndBPictures) {
  // From 250 to 24 is 30 steps through the wrap at 256, or 1001 ms. The B picture lies 3 steps
  // after the first, at 100 ms.
  EXPECT_THAT(StreamTimes(kType, {Picture(250, kQcif), Picture(24, kPlusType + "000" + kP),
                                  Picture(253, kPlusType + "000" + kB), Picture(54, kQcif)}),
              ElementsAre(0, 1001, 100, 2002));
}

TEST(H263, KeepsACustomClockUntilItIsChanged) {
  // Divisor 72 of 1800 Hz is 25 Hz. The two bits after that extend the temporal reference.
  const std::string at25Hz = kPlusType + kOptionsWithCustomClock + kP + "0 1001000";
  const std::string divisor0 = kPlusType + kOptionsWithCustomClock + kP + "0 0000000";
  // The extension bits are the high ones: 255 with 11 is 1023, so 0 is one step on. A divisor of 0
  // leads back to the usual clock, where 30 steps take 1001 ms.
  EXPECT_THAT(
      StreamTimes(kType, {Picture(255, at25Hz + "11"), Picture(0, at25Hz + "00"),
                          Picture(0, kPlusType + "000" + kP + "01"), Picture(30, divisor0 + "01")}),
      ElementsAre(0, 40, 40 + 256 * 40, 40 + 256 * 40 + 1001));
}

TEST(H263, AfterADropWaitsForAnIntraPictureAndThenSendsEveryPicture) {
  PacketizerRig rig(DescribeStream(kType));
  const auto dropAndPlay = [&](const std::vector<Bytes>& pictures) {
    static_cast<Paketizers::CQelBasePacketizer&>(*rig).DropSample(QelDropMode::kUntilKeyFrame);
    rig.Play({{Join(pictures), 0}});
    return PayloadSizes(rig.Take());
  };
  EXPECT_THAT(
      dropAndPlay({Picture(0, kQcifInter, 30), Picture(1, kQcif, 31), Picture(2, kQcifInter, 32),
                   Picture(3, kPlusType + "000" + kP, 33), Picture(4, kQcifInter, 34)}),
      ElementsAre(31, 32, 33, 34));
  EXPECT_THAT(
      dropAndPlay({Picture(5, kQcifInter, 35), Picture(6, kQcif, 36), Picture(7, kQcifInter, 37)}),
      ElementsAre(36, 37));
}

}  // namespace
