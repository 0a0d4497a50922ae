/*
 * Headers are built bit by bit, run through the registered MPEG-4 video packetizer, and judged by
 * the payloads or times that come out. A layer has to be known first, because it decides how many
 * bits a VOP's time increment takes and whether resync markers count. Tables of cases check how
 * units are grouped and cut and how times follow from the stream's own seconds, while one test
 * compares a recorded clip with a simple count of its markers.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <bitset>

#include "engine/packetizers/VideoRig.h"
#include "support/Mp4Writer.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr QelStreamType kType = QelStreamType::kMpeg4Video;

// ISO/IEC 14496-2, 6.2.3: a Simple layer of 352 by 288 that counts 30000 to the second.
Bytes Layer(bool bResyncMarkers, std::size_t size = 18) {
  // The field 0111010100110000 is the resolution of 30000, so increments run from 0 to 29999 and
  // take 15 bits, the width that Vop writes.
  const std::string bits =
      "0 00000001 0 0001 0 00 1 0111010100110000 1 0 1 0000101100000 1 0000100100000 1 0 1 0 0 0 1";
  // The first of the three last bits is a disable flag, so it is 1 when markers are not wanted.
  return Padded(Join({FromHex("00000120"), FromBits(bits + (bResyncMarkers ? "000" : "100"))}),
                size);
}

Bytes Gov(int nHours, int nMinutes, int nSeconds) {
  return Join({FromHex("000001b3"),
               FromBits(std::bitset<5>(nHours).to_string() + std::bitset<6>(nMinutes).to_string() +
                        "1" + std::bitset<6>(nSeconds).to_string() + "00 0111")});
}

// A type of VOP, and its header from vop_coded on.
struct Kind {
  const char* szType;
  const char* szRest;
};
constexpr Kind kI = {"00", "1 000 00101"};
// The last three bits are the forward f-code of 3, which makes a resync marker 18 zeros and a one.
constexpr Kind kP = {"01", "1 0 000 00101 011"};
// Both f-codes are 1, which would allow 16 zeros in a marker, but a B-VOP has at least 17.
constexpr Kind kB = {"10", "1 000 00101 001 001"};
constexpr Kind kNotCoded = {"01", "0 1"};

// Each second is a 1 bit ahead of a closing 0, and a millisecond is 30 increments, so 40 ms is
// written as 1200. Milliseconds must stay below 1000 to remain under the resolution. A size
// smaller than the header leaves the header whole.
Bytes Vop(Kind kind, int nSeconds, int nMilliseconds, std::size_t size = 0) {
  const std::string time =
      std::string(nSeconds, '1') + "0 1" + std::bitset<15>(30 * nMilliseconds).to_string() + "1";
  const Bytes header = Join({FromHex("000001b6"), FromBits(kind.szType + time + kind.szRest)});
  return Padded(header, std::max(size, header.size()));
}

// What counts is the number of zeros before the first 1 bit: 000080 has 16, 000040 has 17, and
// 000020 and 00003f have 18. With too few zeros for the VOP it lies in, the marker is plain data
// and begins no packet.
Bytes VideoPacket(const char* szMarker, std::size_t size) {
  return Padded(FromHex(szMarker), size);
}

TEST(Mpeg4Video, PacksHeadersVopsAndVideoPackets) {
  const Bytes sequence = Padded(FromHex("000001b0"), 14);
  const Bytes object = FromHex("000001b5 09 00000100");
  const Bytes layerWithUserData = Join({Layer(false), Padded(FromHex("000001b2"), 1582)});
  const Bytes grayscale = Mp4GrayscaleLayer(2);
  const Bytes brightnessChange = Mp4BrightnessChangeLayer();
  const struct {
    const char* szName;
    std::vector<Bytes> units;
    // Of 1500 bytes the RTP header takes 12, so 1488 are left. Data that has to be cut gets
    // smaller pieces than that: 14 + 9 + 18 + 3000 = 3041 bytes leave as four pieces of 609 and
    // one of 605, and 1600 bytes as 534, 534 and 532. A video packet of 1488 still goes out whole.
    std::vector<std::size_t> payloads;
  } cases[] = {
      {"headers count for the pieces",
       {sequence, object, Layer(false), Vop(kI, 0, 0, 3000)},
       {609, 609, 609, 609, 605}},
      {"headers that fill a piece go first", {Layer(false, 700), Vop(kI, 0, 0, 100)}, {700, 100}},
      {"a header that is too long is cut",
       {sequence, layerWithUserData, Vop(kI, 0, 0, 100)},
       {14, 534, 534, 532, 100}},
      {"markers that are disabled cut nothing",
       {Layer(false), Vop(kI, 0, 0, 100), VideoPacket("000080", 100)},
       {218}},
      {"video packets stay whole if they can",
       {Layer(true), Vop(kI, 0, 0, 500), VideoPacket("0000ff", 1488), VideoPacket("000080", 1600)},
       {518, 1488, 534, 534, 532}},
      {"also the first", {Layer(true), Vop(kI, 0, 0, 1480)}, {18, 1480}},
      {"f-code 3 has a marker of 19 bits",
       {Layer(true), Vop(kP, 0, 0, 50), VideoPacket("000080", 50), VideoPacket("00003f", 60)},
       {118, 60}},
      {"a B-VOP's has at least 18",
       {Layer(true), Vop(kB, 0, 0, 50), VideoPacket("000080", 50), VideoPacket("000040", 60)},
       {118, 60}},
      {"a layer with a grayscale shape",
       {grayscale, Padded(Mp4GrayscaleVop(kIVop, 0), 50), VideoPacket("000080", 60),
        Padded(Mp4GrayscaleVop(kPVop, 3), 50), VideoPacket("000080", 30),
        VideoPacket("000020", 40)},
       {grayscale.size() + 50, 60, 80, 40}},
      {"an S-VOP with a change of brightness",
       {brightnessChange, Padded(Mp4BrightnessChangeVop("10 011101", 3), 50),
        VideoPacket("000040", 30), VideoPacket("000020", 40)},
       {brightnessChange.size() + 80, 40}},
  };
  for (const auto& c : cases) {
    const std::vector<RtpPacket> packets = PacketizeUnits(kType, c.units);
    EXPECT_EQ(PayloadSizes(packets), c.payloads) << c.szName;
    // Sizes alone would not show bytes that are lost, repeated or out of order.
    EXPECT_EQ(JoinPayloads(packets), Join(c.units)) << c.szName;
  }
}

TEST(Mpeg4Video, BeginsAPacketAtEveryResyncMarkerOfARealEncoder) {
  const Clip clip = Clip::Load("mpeg4-resync.nut");
  // The largest size keeps length from causing a cut, so each extra packet must come from a
  // marker.
  PacketizerRig rig(DescribeStream(kType), WithPacketSize(65535));
  rig.Play(clip.samples);

  // Nothing else in a stream has sixteen zeros but the start codes.
  const Bytes stream = clip.GetStream();
  std::size_t markers = 0;
  for (std::size_t i = 2; i < stream.size(); ++i) {
    // A third byte of 01 is a start code. The longest marker, for an f-code of 7, has 22 zeros
    // before its one, so its third byte is still 02.
    markers += stream[i - 2] == 0 && stream[i - 1] == 0 && stream[i] > 1;
  }
  EXPECT_GT(markers, 100);
  EXPECT_EQ(rig.Take().size(), clip.samples.size() + markers);
}

TEST(Mpeg4Video, NeedsALayerFromTheStreamOrTheConfiguration) {
  EXPECT_THAT(PacketizeUnits(kType, {Vop(kI, 0, 0)}), IsEmpty());

  // Each run starts from the configuration again, whatever the stream has said since.
  PacketizerRig rig(DescribeStream(kType, Layer(false)));
  // This layer is broken off after one byte. The VOP after the restart can only be read with the
  // layer from the configuration.
  rig.Play({{FromHex("00000120 ff"), 0}});
  rig->Stop();
  rig.Take();
  rig->Run(0);
  rig.Play({{Vop(kI, 0, 0), 0}});
  EXPECT_EQ(JoinPayloads(rig.Take()), Vop(kI, 0, 0));
}

TEST(Mpeg4Video, CountsTheStreamsSeconds) {
  constexpr int kTwoDays = 48 * 3600;
  const struct {
    const char* szName;
    std::vector<Bytes> units;
    // Milliseconds since the first VOP. In the first case the P-VOP moves on to 1.1 s, but the
    // B-VOPs still count from the second of the I-VOP: 0.95 s gives 50 and 1.0 s gives 100.
    // Without any seconds, a step from 960 back to 0 is taken as a new second, hence 40. Two days
    // are 5,184,000,000 increments, and the expected value wraps at 32 bits before it is divided.
    std::vector<DWORD> times;
  } cases[] = {
      {"a B-VOP counts from the reference before it",
       {Vop(kI, 0, 900), Vop(kP, 1, 100), Vop(kB, 0, 950), Vop(kB, 1, 0)},
       {0, 200, 50, 100}},
      {"a VOP that is not coded has a time", {Vop(kI, 0, 0), Vop(kNotCoded, 0, 40)}, {0, 40}},
      {"a GOV brings the seconds",
       {Gov(1, 2, 3), Vop(kI, 0, 0), Gov(1, 2, 6), Vop(kI, 0, 20), Vop(kB, 0, 10)},
       {0, 3020, 3010}},
      {"but not the first", {Vop(kP, 0, 0), Gov(1, 2, 3), Vop(kI, 0, 40)}, {0, 40}},
      {"midnight",
       {Gov(23, 59, 59), Vop(kI, 0, 900), Gov(0, 0, 0), Vop(kI, 0, 100), Vop(kB, 0, 0)},
       {0, 200, 100}},
      {"an encoder that tells no seconds", {Vop(kI, 0, 960), Vop(kP, 0, 0)}, {0, 40}},
      {"more than 32 bits of increments",
       {Vop(kI, 0, 0), Vop(kP, kTwoDays, 0)},
       {0, static_cast<DWORD>(kTwoDays * 90'000LL) / 90}},
  };
  for (const auto& c : cases) {
    // The VOPs of a case are joined into one unit, so their own headers have to tell their times
    // apart.
    EXPECT_EQ(StreamTimes(kType, {Layer(false), Join(c.units)}), c.times) << c.szName;
  }
}

}  // namespace
