/*
 * Feeds audio streams to the packetizers through a rig and puts the RTP packets together again as
 * a receiver would. The Receive functions check the payload headers on the way and return units
 * with their time stamps, so that a test compares units and not packet bytes. A Format ties a
 * stream type to its payload type and its receive function, which lets the same checks run over
 * several formats. Recorded clips are sent at several packet sizes and cuts; frames made by hand
 * cover exact size limits, damaged input, and breaks in the stream.
 */
#include <gmock/gmock.h>

#include "engine/packetizers/PacketizerRig.h"
#include "engine/packetizers/QelBasePacketizer.h"
#include "support/Latm.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

constexpr WORD kPacketSizes[] = {32, 1500, 65535};

// What a receiver makes of the packets: the units, and the time stamp of each that has its own.
struct Received {
  std::vector<Bytes> units;
  // Runs parallel to units. It is empty for a unit that shares a packet with an earlier one and so
  // has no RTP time stamp of its own.
  std::vector<std::optional<DWORD>> timestamps;

  void Begin(std::optional<DWORD> timestamp) {
    units.emplace_back();
    timestamps.push_back(timestamp);
  }
  // With no unit begun, size() - 1 wraps round and at() throws, so a stream that starts with a
  // later fragment fails the test instead of writing through an invalid reference.
  void Add(std::span<const BYTE> bytes) { Append(units.at(units.size() - 1), bytes); }
};

// Reads two bytes, high byte first, and throws if the payload is too short for them.
std::size_t ReadWord(const Bytes& payload, std::size_t offset) {
  return payload.at(offset) * 256 + payload.at(offset + 1);
}

// RFC 2250, 3.5
Received ReceiveMpegAudio(const std::vector<RtpPacket>& packets) {
  Received received;
  for (const RtpPacket& packet : packets) {
    EXPECT_FALSE(packet.bMarker);
    EXPECT_EQ(ReadWord(packet.payload, 0), 0u);
    // The second word says where in its frame the fragment lies; 0 starts a new frame.
    const std::size_t offset = ReadWord(packet.payload, 2);
    if (offset == 0) received.Begin(packet.dwTimestamp);
    received.Add(std::span(packet.payload).subspan(4));
    // The fragment's offset and its length without the 4 header bytes must add up to what has been
    // collected so far. A gap, a repetition or a wrong order breaks the sum.
    EXPECT_EQ(offset + packet.payload.size() - 4, received.units.back().size());
    EXPECT_EQ(packet.dwTimestamp, received.timestamps.back());
  }
  return received;
}

// RFC 4867, 4.4. With one channel, the entry and the speech bytes are a frame as it is stored.
Received ReceiveAmr(const std::vector<RtpPacket>& packets) {
  Received received;
  for (const RtpPacket& packet : packets) {
    EXPECT_FALSE(packet.bMarker);
    // The upper four bits are the mode request, and 15 asks for no particular mode.
    EXPECT_EQ(packet.payload.at(0), 0xF0);
    received.Begin(packet.dwTimestamp);
    // Everything after the first byte is taken as one unit, so two frames in one packet would show
    // up as a wrong unit.
    received.Add(std::span(packet.payload).subspan(1));
  }
  return received;
}

// RFC 3016, 4.2 and 4.3
Received ReceiveLatm(const std::vector<RtpPacket>& packets) {
  Received received;
  // The marker bit ends an element, so a new one begins only at the first packet or after a marked
  // one.
  bool bComplete = true;
  for (const RtpPacket& packet : packets) {
    if (bComplete) received.Begin(packet.dwTimestamp);
    received.Add(packet.payload);
    EXPECT_EQ(packet.dwTimestamp, received.timestamps.back());
    bComplete = packet.bMarker;
  }
  EXPECT_TRUE(bComplete);
  return received;
}

// RFC 3640, 3.2 and 3.3.6
Received ReceiveAac(const std::vector<RtpPacket>& packets) {
  Received received;
  bool bComplete = true;
  for (const RtpPacket& packet : packets) {
    // The first word gives the length of the headers in bits, and a header has 16. Three units
    // give 48, and their data begins after 2 + 2 * 3 = 8 bytes.
    const std::size_t count = ReadWord(packet.payload, 0) / 16;
    std::span<const BYTE> data = std::span(packet.payload).subspan(2 + 2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t header = ReadWord(packet.payload, 2 + 2 * i);
      // The low three bits are the index, which must be 0; the 13 above them are the size of the
      // unit.
      EXPECT_EQ(header % 8, 0u);
      // The RTP time stamp belongs to the first unit in the packet. Those after it get none, and
      // ExpectAllUnits then leaves out their time check.
      if (bComplete) received.Begin(i == 0 ? std::optional(packet.dwTimestamp) : std::nullopt);
      // The header of a fragment gives the size of the whole unit, which can be more than the
      // packet holds. A unit of 1500 bytes in three packets says 1500 each time and is complete
      // when 3 * 500 bytes have come.
      const std::size_t taken = std::min(header / 8, data.size());
      received.Add(data.first(taken));
      data = data.subspan(taken);
      bComplete = received.units.back().size() == header / 8;
    }
    EXPECT_THAT(data, IsEmpty());
    EXPECT_EQ(packet.bMarker, bComplete);
    // The later fragments of a unit must repeat the time stamp of the first.
    if (count == 1) {
      EXPECT_EQ(packet.dwTimestamp, received.timestamps.back());
    }
  }
  return received;
}

struct Format {
  QelStreamType type;
  int nPayloadType;
  Received (*pfnReceive)(const std::vector<RtpPacket>&);
};

constexpr Format kMpeg1Audio = {QelStreamType::kMpeg1Audio, 14, ReceiveMpegAudio};
constexpr Format kMpeg2Audio = {QelStreamType::kMpeg2Audio, 14, ReceiveMpegAudio};
constexpr Format kAmr = {QelStreamType::kAmr, 99, ReceiveAmr};
constexpr Format kLatm = {QelStreamType::kLatm, 108, ReceiveLatm};
constexpr Format kAac = {QelStreamType::kAac, 96, ReceiveAac};

// The units are those that FFmpeg finds in the clip.
void ExpectAllUnits(const Format& format, const Clip& clip, WORD wPacketSize, Cut cut) {
  SCOPED_TRACE(testing::Message() << clip.codec << " at " << clip.dwSampleRate << " Hz, size "
                                  << wPacketSize << ", cut " << static_cast<int>(cut));
  PacketizerRig rig(DescribeStream(format.type, clip.config, clip.dwSampleRate, clip.dwChannels),
                    WithPacketSize(wPacketSize));
  rig.Play(Recut(clip.samples, cut));
  const std::vector<RtpPacket> packets = rig.Take();
  EXPECT_THAT(packets, Each(Field(&RtpPacket::nPayloadType, format.nPayloadType)));

  const Received received = format.pfnReceive(packets);
  // Has to stop the function on failure, because the loop indexes the received units by the clip's
  // count.
  ASSERT_EQ(received.units.size(), clip.samples.size());
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    ASSERT_EQ(received.units[i], clip.samples[i].data) << "unit " << i;
    // Compares no times where whole or random cuts are used, nor for units without a time stamp of
    // their own.
    if (cut == Cut::kWhole || cut == Cut::kAtRandom || !received.timestamps[i]) continue;
    // Clip times count 100 ns. At 48000 Hz a time of 240,000 is 0.024 s, or 1152 ticks.
    const double dTicks = clip.samples[i].time.value() / 1e7 * clip.dwSampleRate;
    // The signed cast turns a time stamp just below zero, which has wrapped to about 4 billion,
    // back into a small negative number that the tolerance of one tick can accept.
    ASSERT_NEAR(static_cast<LONG>(*received.timestamps[i]), dTicks, 1) << "unit " << i;
  }
}

// MPEG-1 layer II at 128 kbit/s and 48 kHz.
Bytes MpegFrame(BYTE filling) { return Join({FromHex("FF FD 84 00"), Bytes(380, filling)}); }

// AMR at 12.2 kbit/s.
Bytes AmrFrame(BYTE filling) { return Join({{0x3C}, Bytes(31, filling)}); }

TEST(MpegAudio, SendsEveryFrameOfARealStreamHoweverItIsCut) {
  const std::pair<Format, const char*> cases[] = {{kMpeg1Audio, "mpeg1-layer2.mp2"},
                                                  {kMpeg1Audio, "mpeg1-layer3.mp3"},
                                                  {kMpeg2Audio, "mpeg2-layer2.mp2"},
                                                  {kMpeg2Audio, "mpeg2-layer3.mp3"},
                                                  {kMpeg2Audio, "mpeg25-layer3.mp3"}};
  for (const auto& [format, szName] : cases) {
    const Clip clip = Clip::Load(szName);
    for (const WORD wSize : kPacketSizes) {
      for (const Cut cut : kAllCuts) ExpectAllUnits(format, clip, wSize, cut);
    }
  }
}

TEST(MpegAudio, FragmentsOnlyAFrameThatDoesNotFit) {
  // 12 bytes of RTP header, 4 of payload header and 384 of frame make exactly 400.
  for (const auto& [wSize, count] : {std::pair<WORD, std::size_t>{400, 1}, {399, 2}}) {
    PacketizerRig rig(DescribeStream(kMpeg1Audio.type), WithPacketSize(wSize));
    rig.Play({{MpegFrame(1), 0}});
    EXPECT_EQ(rig.Take().size(), count);
  }
}

TEST(MpegAudio, SkipsWhatBeginsNoReadableHeader) {
  // The FF FF before the second frame forms a false header with that frame's first two bytes.
  // After rejecting it the search must go on at the next byte; skipping all four would lose the
  // frame.
  PacketizerRig rig(DescribeStream(kMpeg1Audio.type));
  // A reserved layer, the free format, and bytes that overlap the real header.
  rig.Play(
      {{Join({FromHex("12 FF E0 00 00 FF FD 04 00"), MpegFrame(1), FromHex("FF FF"), MpegFrame(2)}),
        0}});
  EXPECT_THAT(ReceiveMpegAudio(rig.Take()).units, ElementsAre(MpegFrame(1), MpegFrame(2)));
}

TEST(Amr, SendsEveryFrameOfARealStreamHoweverItIsCut) {
  for (const char* szName : {"amr.amr", "amr-wb.amr"}) {
    const Clip clip = Clip::Load(szName);
    for (const WORD wSize : {1500, 65535}) {
      for (const Cut cut : kAllCuts) ExpectAllUnits(kAmr, clip, wSize, cut);
    }
  }
  // AMR frames are not fragmented. A packet of 32 bytes has 12 of RTP header and 1 of mode
  // request, which leaves 19 for a stored frame: enough for one at 4.75 kbit/s with 13 bytes, too
  // few for one at 12.2 kbit/s with 32.
  const Clip slowest = Clip::Load("amr-4750.amr");
  for (const Cut cut : kAllCuts) ExpectAllUnits(kAmr, slowest, 32, cut);
}

TEST(Amr, KnowsEveryFrameTypeAndSkipsTheOthers) {
  // The speech bits of RFC 4867, table 1, and 3GPP TS 26.201, table 2; -1 for a reserved type.
  const std::pair<DWORD, std::array<int, 16>> bands[] = {
      {8000, {95, 103, 118, 134, 148, 159, 204, 244, 39, -1, -1, -1, -1, -1, -1, 0}},
      {16000, {132, 177, 253, 285, 317, 365, 397, 461, 477, 40, -1, -1, -1, -1, 0, 0}}};
  for (const auto& [dwRate, bits] : bands) {
    Bytes stream;
    std::vector<Bytes> frames;
    // 95 bits round up to (95 + 7) / 8 = 12 bytes. For a reserved type -1 gives 0, so a lone
    // header byte stands in the stream and must be skipped without harm to the next frame. Type 15
    // has no speech either but is expected to arrive.
    for (int nType = 0; nType < 16; ++nType) {
      const Bytes frame =
          Join({{static_cast<BYTE>(nType << 3 | 4)}, RandomBytes((bits[nType] + 7) / 8)});
      Append(stream, frame);
      if (bits[nType] >= 0) frames.push_back(frame);
    }
    PacketizerRig rig(DescribeStream(kAmr.type, {}, dwRate, 1));
    rig.Play({{stream, 0}});
    EXPECT_EQ(ReceiveAmr(rig.Take()).units, frames) << dwRate;
  }
}

TEST(Amr, ListsEachChannelAndDropsOnlyWhatDoesNotFit) {
  const Bytes mono = RandomBytes(31);
  const Bytes stereo = RandomBytes(62);
  // Two channels need 12 + 1 + 2 + 62 = 77 bytes, with one entry per channel. BC is 3C with the
  // top bit set, which says that another entry follows. At 76 the speech is dropped, yet the empty
  // frame after it still comes. Zero channels count as one.
  const struct {
    DWORD dwChannels;
    WORD wPacketSize;
    Bytes speech;
    Bytes payloads;
  } cases[] = {
      {2, 77, stereo, Join({FromHex("F0 BC 3C"), stereo, FromHex("F0 FC 7C")})},
      {2, 76, stereo, FromHex("F0 FC 7C")},
      {0, 1500, mono, Join({FromHex("F0 3C"), mono, FromHex("F0 7C")})},
  };
  for (const auto& c : cases) {
    PacketizerRig rig(DescribeStream(kAmr.type, {}, 8000, c.dwChannels),
                      WithPacketSize(c.wPacketSize));
    // The padding bits of the first header are set, and the second frame is NO_DATA.
    rig.Play({{Join({{0xBF}, c.speech, {0x7C}}), 0}});
    EXPECT_EQ(JoinPayloads(rig.Take()), c.payloads);
  }
}

TEST(Latm, SendsEveryElementOfARealStream) {
  const Clip clip = ToLatm(Clip::Load("aac.mp4"));
  // What FFmpeg announces when it sends the same clip in LATM.
  ASSERT_EQ(clip.config, FromHex("400023203fc0"));
  // A sample is one element here, as in the AAC tests, so the clip is not cut inside its frames.
  for (const WORD wSize : kPacketSizes) ExpectAllUnits(kLatm, clip, wSize, Cut::kByFrame);
}

TEST(Latm, FragmentsOnlyAnElementThatDoesNotFit) {
  // 1500 less the 12 bytes of RTP header is 1488. At 65535 the limit is lower than that sum would
  // allow.
  for (const auto& [wSize, largest] : {std::pair<WORD, std::size_t>{1500, 1488}, {65535, 65000}}) {
    PacketizerRig rig(DescribeStream(kLatm.type), WithPacketSize(wSize));
    rig.Put(Bytes(largest));
    EXPECT_THAT(PayloadSizes(rig.Take()), ElementsAre(largest));
    rig.Put(Bytes(largest + 1));
    EXPECT_GT(rig.Take().size(), 1u);
  }
}

TEST(Aac, SendsEveryAccessUnitOfARealStream) {
  for (const char* szName : {"aac.mp4", "aac-small.mp4"}) {
    const Clip clip = Clip::Load(szName);
    for (const WORD wSize : kPacketSizes) ExpectAllUnits(kAac, clip, wSize, Cut::kByFrame);
  }
}

TEST(Aac, AggregatesOrFragmentsByUnitSize) {
  // A payload has 2 bytes of header length and 2 more per unit. Three units of 150 make 458, which
  // is 54 below 512; a fourth would make 610, 98 above, so it goes alone. A unit of 513 is split
  // into 257 and 256, each with 4 bytes of headers.
  const struct {
    std::vector<std::size_t> units;
    std::vector<std::size_t> payloads;
  } cases[] = {
      {{372, 372}, {376, 376}},
      {{150, 150, 150, 150}, {458, 154}},
      {{2, 2}, {10}},
      {{512, 513}, {516, 261, 260}},
      {{10, 600}, {616}},  // Nearer the preferred 512 together than apart.
      {{100, 1500, 100}, {104, 504, 504, 504, 104}},
      {{100, 8192, 100}, {104, 104}},  // Too long for the 13 bits of AU-size.
  };
  for (const auto& c : cases) {
    PacketizerRig rig(DescribeStream(kAac.type));
    for (const std::size_t size : c.units) rig.Put(Bytes(size));
    // Sends the aggregate that is still waiting for more units.
    rig->EndOfStream();
    EXPECT_EQ(PayloadSizes(rig.Take()), c.payloads) << testing::PrintToString(c.units);
  }

  PacketizerRig rig(DescribeStream(kAac.type));
  rig.Put(RandomBytes(8191));
  // 8191 is the largest size that 13 bits can hold. The expected bytes come from a second call, so
  // RandomBytes must return the same bytes for the same size.
  EXPECT_THAT(ReceiveAac(rig.Take()).units, ElementsAre(RandomBytes(8191)));
}

TEST(Aac, AnAggregateOutlivesOtherSettingsButNotItsBuffer) {
  PacketizerRig rig(DescribeStream(kAac.type));
  CQelRenderConfig config = WithPacketSize(1500);
  config.timeSource = QelTimeSource::kFromStream;
  rig.Put(Bytes(100, 1));
  ASSERT_EQ(rig.Configure(config), "OK.");
  rig.Play({{Bytes(100, 2), 0}});
  EXPECT_THAT(ReceiveAac(rig.Take()).units, ElementsAre(Bytes(100, 1), Bytes(100, 2)));

  rig.Put(Bytes(100, 3));
  // The unit of threes is still held when the packet size changes. The new size replaces the
  // buffer it lies in, so it is lost, and only what follows may be sent.
  rig->Pause();
  ASSERT_EQ(rig.Configure(WithPacketSize(32)), "OK.");
  rig.Play({{Bytes(100, 4), 0}});
  EXPECT_THAT(ReceiveAac(rig.Take()).units, ElementsAre(Bytes(100, 4)));
}

// The formats whose frames may lie across samples, each with a maker of frames.
const std::pair<Format, Bytes (*)(BYTE)> kCollected[] = {{kMpeg1Audio, MpegFrame},
                                                         {kAmr, AmrFrame}};

TEST(Audio, AFrameSurvivesAChangeOfThePacketSizeInItsMiddle) {
  for (const auto& [format, makeFrame] : kCollected) {
    PacketizerRig rig(DescribeStream(format.type, {}, 8000, 1));
    const Bytes frame = makeFrame(1);
    rig.Put(std::span(frame).first(10));
    // The first 10 bytes must stay held through the pause. At 50 the AMR frame still fits, with 12
    // + 1 + 32 = 45 bytes, while the MPEG frame goes out in fragments of at most 34.
    rig->Pause();
    ASSERT_EQ(rig.Configure(WithPacketSize(50)), "OK.");
    rig.Play({{ToBytes(std::span(frame).subspan(10)), 0}});
    EXPECT_THAT(format.pfnReceive(rig.Take()).units, ElementsAre(frame));
  }
}

TEST(Audio, APartOfAFrameIsNeverSentNorJoinedToWhatFollowsABreak) {
  using Break = void (*)(IQelBaseModule&);
  const Break breaks[] = {[](IQelBaseModule& module) { module.Flush(); },
                          [](IQelBaseModule& module) { module.EndOfStream(); },
                          [](IQelBaseModule& module) {
                            static_cast<Paketizers::CQelBasePacketizer&>(module).DropSample(
                                QelDropMode::kUntilKeyFrame);
                          }};
  for (const auto& [format, makeFrame] : kCollected) {
    for (const Break interrupt : breaks) {
      // For MPEG audio 3 bytes end inside the 4-byte header and 10 end after it; for AMR both end
      // in the speech.
      for (const std::size_t partSize : {3, 10}) {
        PacketizerRig rig(DescribeStream(format.type, {}, 8000, 1));
        // The temporary frame lives until the end of this statement, so the span is valid for the
        // whole call.
        rig.Put(std::span<const BYTE>(makeFrame(1)).first(partSize));
        interrupt(*rig);
        rig.Play({{makeFrame(2), 0}});
        EXPECT_THAT(format.pfnReceive(rig.Take()).units, ElementsAre(makeFrame(2)));
      }
    }
  }
}

TEST(Audio, AFlushDiscardsTheUnitThatTheEndWouldSend) {
  const std::pair<Format, Bytes> cases[] = {
      {kMpeg1Audio, MpegFrame(1)}, {kAmr, AmrFrame(1)}, {kAac, Bytes(100, 1)}};
  for (const auto& [format, unit] : cases) {
    PacketizerRig rig(DescribeStream(format.type, {}, 8000, 1));
    rig.Put(unit);
    rig->Flush();
    rig->EndOfStream();
    EXPECT_THAT(rig.Take(), IsEmpty());

    // The same unit without a flush must arrive, which shows that the packetizer still works and
    // that the flush was what kept the unit back.
    rig.Play({{unit, 0}});
    rig->EndOfStream();
    EXPECT_THAT(format.pfnReceive(rig.Take()).units, ElementsAre(unit));
  }
}

}  // namespace
