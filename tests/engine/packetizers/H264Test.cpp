/*
 * Sends H.264 streams through the packetizer, framed by start codes or by lengths, and rebuilds
 * pictures from the RTP packets with a strict receiver. Frame turns NAL units into a stream,
 * Describe sets up the parameter sets known beforehand, called the block, and Receive returns the
 * units grouped by picture, to be compared with those put in. Video supplies encoded clips, while
 * Sps, Pps, Slice and Sei write small units whose header fields must agree with one another. The
 * tests cover cuts at arbitrary places, picture boundaries, changes of parameter sets, oversized
 * or damaged input, and breaks in the stream.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/packetizers/PacketizerRig.h"
#include "engine/packetizers/QelBasePacketizer.h"
#include "support/H264Writer.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::ElementsAre;

using Units = std::vector<Bytes>;

// 400,000 units of 100 ns are 40 ms, which is 3600 ticks of the 90 kHz RTP clock.
constexpr LONGLONG kFrameTime = 400'000;
constexpr DWORD kFrameTicks = 3600;

enum class Form { kStartCodes, kLengths };
constexpr Form kBothForms[] = {Form::kStartCodes, Form::kLengths};

// MPEG2VIDEOINFO allows lengths of one, two or four bytes.
struct Framing {
  Form form;
  int nLengthSize;
};
constexpr Framing kClipFramings[] = {
    {Form::kStartCodes, 4}, {Form::kLengths, 4}, {Form::kLengths, 2}};

int TypeOf(const Bytes& unit) { return unit.at(0) & 0x1F; }
bool IsParamSet(const Bytes& unit) { return TypeOf(unit) == 7 || TypeOf(unit) == 8; }

// Puts a big-endian number before each unit: its size, or for start codes the value 1 in four
// bytes, which gives 00 00 00 01.
Bytes Frame(const Units& units, Form form, int nLengthSize = 4) {
  Bytes stream;
  for (const Bytes& unit : units) {
    const std::size_t prefix = form == Form::kLengths ? unit.size() : 1;
    // Anything left above the length field means that the size does not fit. With one byte, 300 >>
    // 8 is 1 and throws, while 255 passes.
    if (prefix >> 8 * nLengthSize) throw std::runtime_error("a unit too long for its length");
    for (int i = form == Form::kLengths ? nLengthSize : 4; i-- > 0;) {
      stream.push_back(static_cast<BYTE>(prefix >> 8 * i));
    }
    Append(stream, unit);
  }
  return stream;
}

Units SplitAtStartCodes(const Bytes& stream) {
  const Bytes code = {0, 0, 1};
  Units units;
  // The end of a found code is where its unit begins. If no code is found, the end is that of the
  // stream, and the result is empty.
  for (auto at = std::ranges::search(stream, code).end(); at != stream.end();) {
    const auto next = std::ranges::search(std::span(at, stream.end()), code);
    Bytes& unit = units.emplace_back(std::to_address(at), next.data());
    // Must come before the zeros are removed, because the step is counted in the full length of
    // the unit. After the last unit next is empty, so this lands on the end of the stream. The
    // zeros belong to a four-byte start code that follows or are padding.
    at += unit.size() + next.size();
    while (unit.back() == 0) unit.pop_back();
  }
  return units;
}

Units SplitAtLengths(std::span<const BYTE> stream, std::size_t lengthSize) {
  Units units;
  while (!stream.empty()) {
    std::size_t length = 0;
    for (const BYTE byte : stream.first(lengthSize)) length = length << 8 | byte;
    // Checked before the subspan calls, which must not reach past the end.
    if (lengthSize + length > stream.size()) throw std::runtime_error("a unit is cut short");
    units.push_back(ToBytes(stream.subspan(lengthSize, length)));
    stream = stream.subspan(lengthSize + length);
  }
  return units;
}

QelStreamDescr Describe(const Units& block, Form form, int nLengthSize = 4) {
  // The sets in the block have lengths of two bytes whatever nLengthSize is; that value applies to
  // the samples.
  QelStreamDescr stream = DescribeStream(QelStreamType::kH264, Frame(block, form, 2));
  stream.dwNalLengthSize = nLengthSize;
  return stream;
}

CQelRenderConfig TimedByStream() {
  CQelRenderConfig config = WithPacketSize(1500);
  config.timeSource = QelTimeSource::kFromStream;
  return config;
}

struct Received {
  std::vector<Units> pictures;
  std::vector<DWORD> timestamps;
};

// A strict receiver after RFC 6184, 5.7.1 and 5.8, that ends a picture at the marker bit.
Received Receive(PacketizerRig& rig) {
  Received received;
  bool bInPicture = false;
  bool bInUnit = false;
  for (const RtpPacket& packet : rig.Take()) {
    // Stores whether the picture goes on after this packet and returns whether one was already
    // open. If not, this packet begins a picture.
    if (!std::exchange(bInPicture, !packet.bMarker)) {
      received.pictures.emplace_back();
      received.timestamps.push_back(packet.dwTimestamp);
    }
    EXPECT_EQ(packet.dwTimestamp, received.timestamps.back());
    EXPECT_EQ(packet.nPayloadType, 98);

    Units& units = received.pictures.back();
    const std::span payload(packet.payload);
    // Type 24 is an aggregate: one header byte, then units with two-byte lengths. It may not
    // interrupt a fragmented unit.
    if (TypeOf(packet.payload) == 24) {
      EXPECT_FALSE(bInUnit);
      for (const Bytes& unit : SplitAtLengths(payload.subspan(1), 2)) units.push_back(unit);
      continue;
    }
    // The rest must be fragments of type 28. A unit small enough for one packet is expected in an
    // aggregate even when it is alone.
    EXPECT_EQ(TypeOf(packet.payload), 28);
    // The start bit has to be set on the first fragment of a unit and on no other.
    EXPECT_EQ((payload[1] & 0x80) == 0, bInUnit);
    // The unit's own header byte is not sent, so it is rebuilt from the top three bits of the
    // first byte and the type in the second: 7C 85 gives 65.
    if (!bInUnit) units.push_back({static_cast<BYTE>((payload[0] & 0xE0) | (payload[1] & 0x1F))});
    Append(units.back(), payload.subspan(2));
    bInUnit = (payload[1] & 0x40) == 0;
  }
  // The last packet must have closed both its picture and its unit.
  EXPECT_FALSE(bInPicture || bInUnit);
  return received;
}

// A clip of the encoder's, as NAL units that can be framed in either form.
struct Video {
  explicit Video(const std::string& name) : clip(Clip::Load(name)) {
    const bool bLengths = name.ends_with(".mp4");
    for (const ClipSample& sample : clip.samples) {
      pictures.push_back(bLengths ? SplitAtLengths(sample.data, 4)
                                  : SplitAtStartCodes(sample.data));
      // Goes from 100 ns to 90 kHz: 400,000 * 9 / 1000 = 3600. Multiplying first keeps the
      // fraction from being lost early. It needs a time on each sample of the clip.
      timestamps.push_back(static_cast<DWORD>(*sample.time * 9 / 1000));
    }
    if (!bLengths) {
      block = SplitAtStartCodes(clip.config);
      return;
    }
    // ISO/IEC 14496-15, 5.2.4.1: each kind of set has a count before it.
    const std::span record = std::span(clip.config).subspan(6);
    // Takes one set of each kind and just the low byte of its length, so a set must be shorter
    // than 256 bytes. With an SPS of 24 bytes, the length of the PPS is at 28 and its data starts
    // at 29.
    const std::size_t spsSize = record[1];
    block = {ToBytes(record.subspan(2, spsSize)),
             ToBytes(record.subspan(spsSize + 5, record[spsSize + 4]))};
  }

  // For start codes the clip's data is returned as it is, so that form suits clips that were not
  // read from an .mp4.
  std::vector<ClipSample> GetSamples(Form form, int nLengthSize = 4) const {
    std::vector<ClipSample> samples = clip.samples;
    if (form == Form::kStartCodes) return samples;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i].data = Frame(pictures[i], form, nLengthSize);
    }
    return samples;
  }

  // What should arrive when the block already holds the sets: the packetizer leaves out those that
  // repeat it.
  std::vector<Units> WithoutParamSets() const {
    std::vector<Units> expected = pictures;
    for (Units& units : expected) std::erase_if(units, IsParamSet);
    return expected;
  }

  Clip clip;
  Units block;
  std::vector<Units> pictures;
  std::vector<DWORD> timestamps;
};

// A Main profile stream of 576 lines, with fields, written by hand.
Bytes Sps(unsigned nFrameNumBits = 4) {
  // The width of the frame number is coded less 4, so it must be at least 4. The 4 further on
  // makes the order count 8 bits wide, as Slice writes it. 17 stands for 18 rows of 32 lines, or
  // 576.
  H264Writer bits;
  bits.U(24, 0x4D001E).Ue({0, nFrameNumBits - 4, 0, 4, 1}).Flags("0").Ue({44, 17}).Flags("00100");
  return bits.Nal(0x67);
}

Bytes Pps(unsigned nId = 0) {
  // The last flag announces a redundant picture count in slice headers, which is why Slice writes
  // nRedundant.
  H264Writer bits;
  return bits.Ue({nId, 0}).Flags("00").Ue({0, 0, 0}).Flags("0 00").Se({0, 0, 0}).Flags("001").Nal(
      0x68);
}

// An intra slice of that stream.
struct Slice {
  operator Bytes() const {
    const bool bIdr = (header & 0x1F) == 5;
    H264Writer bits;
    // The order of these fields is fixed by the syntax, and a reader needs the matching sets to
    // find them. nFrameNumBits must equal that of the SPS in force, or what follows is read from
    // the wrong bits.
    bits.Ue({nFirstMb, 7, nPps}).U(nFrameNumBits, nFrameNum).Flags(szField);
    if (bIdr) bits.Ue({nIdrId});
    bits.U(8, nOrder).Ue({nRedundant});
    // A slice used for reference carries marking flags: two for an IDR picture, one otherwise.
    if (header & 0x60) bits.Flags(bIdr ? "00" : "0");
    Bytes unit = bits.Se({0}).Nal(header);
    // size counts the whole unit with its header byte. A smaller value than the header needs would
    // cut it off.
    unit.resize(size, 0x55);
    return unit;
  }

  BYTE header = 0x41;
  unsigned nFirstMb = 0;
  unsigned nPps = 0;
  int nFrameNumBits = 4;
  unsigned nFrameNum = 0;
  // "0" is a frame, "10" a top field and "11" a bottom field.
  const char* szField = "0";
  unsigned nIdrId = 0;
  unsigned nOrder = 0;
  unsigned nRedundant = 0;
  std::size_t size = 20;
};

// The order count goes up by two per frame, one for each field. Numbers stay below 16 here, as the
// frame number has 4 bits.
Bytes Picture(unsigned nNumber, std::size_t size = 20) {
  return Slice{.nFrameNum = nNumber, .nOrder = 2 * nNumber, .size = size};
}

// One message of user data.
Bytes Sei(std::size_t size, BYTE header = 0x06) {
  Bytes unit = {header, 5};
  std::size_t payloadSize = size - 4;
  // An FF byte stands for 255 bytes of payload and takes up one itself, hence 256. For a size of
  // 300, 296 becomes FF and 40: 4 bytes in front, 295 of payload and the closing one make 300.
  for (; payloadSize >= 255; payloadSize -= 256) unit.push_back(0xFF);
  unit.push_back(static_cast<BYTE>(payloadSize));
  unit.resize(size - 1, 0x55);
  unit.push_back(0x80);
  return unit;
}

// The pictures that come of these units in one sample, with the block of that stream.
std::vector<Units> Transmit(const Units& units, Form form = Form::kStartCodes) {
  // The block contains a second PPS so that slices which name it can be read.
  PacketizerRig rig(Describe({Sps(), Pps(), Pps(1)}, form));
  rig.Play({{Frame(units, form), 0}});
  return Receive(rig).pictures;
}

class H264Clip : public testing::TestWithParam<const char*> {
 protected:
  const Video m_video{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Encoder, H264Clip,
                         testing::Values("h264-reordered.nut", "h264-interlaced.nut",
                                         "h264-444.nut", "h264-monochrome.nut"));

TEST_P(H264Clip, ArrivesPictureByPictureInEveryFormHoweverItIsCut) {
  for (const auto [form, nLengthSize] : kClipFramings) {
    for (const bool bBlock : {true, false}) {
      for (const Cut cut : kAllCuts) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(int(form), nLengthSize, bBlock, int(cut))));
        PacketizerRig rig(Describe(bBlock ? m_video.block : Units(), form, nLengthSize));
        rig.Play(Recut(m_video.GetSamples(form, nLengthSize), cut));

        const Received received = Receive(rig);
        EXPECT_TRUE(received.pictures == (bBlock ? m_video.WithoutParamSets() : m_video.pictures));
        // With the other cuts the received times are not compared.
        if (cut == Cut::kByFrame || cut == Cut::kByByte) {
          EXPECT_EQ(received.timestamps, m_video.timestamps);
        }
      }
    }
  }
}

TEST_P(H264Clip, GetsTheEncodersTimesFromTheStreamAlone) {
  PacketizerRig rig(Describe({}, Form::kStartCodes), TimedByStream());
  // The clip comes as one piece, so the times of later pictures have to be worked out from the
  // stream's own timing.
  rig.Play(Recut(m_video.clip.samples, Cut::kWhole));
  EXPECT_EQ(Receive(rig).timestamps, m_video.timestamps);
}

TEST(H264, ReadsLengthsOfTheSizeThatTheStreamIsDescribedWith) {
  // The last unit is as long as a length of one byte can say.
  const Units units = {Sps(), Pps(), Sei(20), Slice{.header = 0x65}, Picture(1), Picture(2, 255)};
  for (const int nLengthSize : {1, 2, 4}) {
    for (const bool bBlock : {true, false}) {
      for (const Cut cut : {Cut::kWhole, Cut::kByByte}) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(nLengthSize, bBlock, int(cut))));
        // Without the block, the parameter sets come in the stream and are sent on.
        const auto first = units.begin() + (bBlock ? 2 : 0);
        // With the block, the two sets go there and the stream starts at the SEI; otherwise the
        // block is empty. Either way the first picture ends with the IDR slice, the fourth unit.
        PacketizerRig rig(Describe(Units(units.begin(), first), Form::kLengths, nLengthSize));
        rig.Play(Recut({{Frame(Units(first, units.end()), Form::kLengths, nLengthSize), 0}}, cut));
        EXPECT_THAT(Receive(rig).pictures,
                    ElementsAre(Units(first, units.begin() + 4), Units{units[4]}, Units{units[5]}));
      }
    }
  }
}

TEST(H264, FitsEveryPacketSizeAndTakesAnotherWhilePaused) {
  const Video video("h264-lengths.mp4");
  const std::vector<ClipSample> pieces = Recut(video.clip.samples, Cut::kAtRandom);
  constexpr WORD kSizes[] = {32, 1500, 65535};

  for (const WORD wSize : kSizes) {
    PacketizerRig rig(Describe(video.block, Form::kLengths), WithPacketSize(wSize));
    rig.Play(pieces);
    EXPECT_TRUE(Receive(rig).pictures == video.pictures) << wSize;
  }

  PacketizerRig rig(Describe(video.block, Form::kLengths));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The pieces are cut at random, so the packet size also changes within a unit, in turn to 32,
    // 1500 and 65535.
    rig->Pause();
    ASSERT_EQ(rig.Configure(WithPacketSize(kSizes[i % 3])), "OK.");
    rig.Put(pieces[i].data);
  }
  rig->EndOfStream();
  EXPECT_TRUE(Receive(rig).pictures == video.pictures);
}

TEST(H264, IsUndisturbedByRunningAgainInTheMiddleOfAUnitOrAfterTheEnd) {
  const Video video("h264-reordered.nut");
  for (const Form form : kBothForms) {
    PacketizerRig rig(Describe(video.block, form));
    for (int nPlay = 0; nPlay < 2; ++nPlay) {
      for (const ClipSample& piece : Recut(video.GetSamples(form), Cut::kAtRandom)) {
        // Stopping and running again between pieces must keep the part of a unit that is already
        // held.
        rig->Pause();
        rig->Run(0);
        rig.Put(piece.data);
      }
      rig->EndOfStream();
      // The second call finds nothing left to send and must not produce an empty or repeated
      // picture.
      rig->EndOfStream();
      EXPECT_TRUE(Receive(rig).pictures == video.WithoutParamSets());
    }
  }
}

TEST(H264, FlushDiscardsWhatIsHeldButNotTheParameterSets) {
  // Picture timing cannot be read without an active set.
  const Units after = {FromHex("06 01 01 55 80"), Picture(7)};
  for (const Form form : kBothForms) {
    for (const Units& block : {Units{Sps(), Pps()}, Units{}}) {
      PacketizerRig rig(Describe(block, form));
      const Bytes before = Frame({Sps(), Pps(), Picture(1), Picture(2)}, form);
      // Picture(2) lacks its last 5 bytes, and neither picture may come out later. With an empty
      // block the sets came in this same data, yet they must still be known after the flush,
      // because the next units carry none.
      rig.Put(std::span(before).first(before.size() - 5));
      rig->Flush();
      rig.Play({{Frame(after, form), 0}});
      EXPECT_THAT(Receive(rig).pictures, ElementsAre(after));
    }
  }
}

TEST(H264, AggregatesOrFragmentsByUnitSize) {
  const auto part = [](unsigned nFirstMb) { return Slice{.nFirstMb = nFirstMb, .size = 300}; };
  // An aggregate takes 1 byte and 2 more per unit, so 744 gives 747. At 745 the unit is split: its
  // header byte is dropped, and 744 / 2 + 2 = 374. The same 1000 bytes that are split when alone
  // stay whole after a small SEI: 1 + 22 + 1002 = 1025. Two parts of 300 make 605, and the third
  // goes separately.
  const struct {
    Units units;
    std::vector<std::size_t> payloads;
  } cases[] = {
      {{Picture(0, 10)}, {13}},
      {{Picture(0, 744)}, {747}},
      {{Picture(0, 745)}, {374, 374}},
      {{Picture(0, 1000)}, {501, 502}},
      {{Sei(20), Picture(0, 600)}, {625}},
      {{Sei(20), Picture(0, 1000)}, {1025}},
      {{Sei(20), Picture(0, 3000)}, {23, 601, 602, 602, 602, 602}},
      {{part(0), part(1), part(2)}, {605, 303}},
  };
  for (const auto& c : cases) {
    PacketizerRig rig(Describe({Sps(), Pps()}, Form::kLengths));
    rig.Play({{Frame(c.units, Form::kLengths), 0}});
    EXPECT_EQ(PayloadSizes(rig.Take()), c.payloads);
  }
}

TEST(H264, MarksAnAggregateWithTheDamageAndTheHighestPriorityOfItsUnits) {
  PacketizerRig rig(Describe({Sps(), Pps()}, Form::kLengths));
  // The SEI has the damage bit and priority 0, the slices after it 2 and 1, so the first aggregate
  // gets 80 and 40. Going from a nonzero priority to 0 begins a new picture, which puts the last
  // slice in a second packet.
  const Units units = {Sei(20, 0x86), Slice{.header = 0x41}, Slice{.header = 0x21, .nFirstMb = 1},
                       Slice{.header = 0x01}};
  rig.Play({{Frame(units, Form::kLengths), 0}});

  const std::vector<RtpPacket> packets = rig.Take();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].payload[0], 0x80 | 0x40 | 24);
  EXPECT_EQ(packets[1].payload[0], 24);
}

TEST(H264, BeginsAPictureWhereTheStandardSays) {
  // The first macroblock does not count, nor does a change between two nonzero priorities. A
  // redundant slice stays with its picture even if it names another PPS. A differing frame number,
  // PPS, order count, field or IDR number separates two pictures, as does a step to priority 0 or
  // to an IDR slice.
  const struct {
    Slice first;
    Slice second;
    std::size_t pictures;
  } cases[] = {
      {{}, {.nFirstMb = 9}, 1},
      {{.nFirstMb = 9}, {}, 1},
      {{.header = 0x41}, {.header = 0x21}, 1},
      {{}, {.nPps = 1, .nRedundant = 1}, 1},
      {{}, {.nFrameNum = 1}, 2},
      {{}, {.nPps = 1}, 2},
      {{}, {.nOrder = 2}, 2},
      {{}, {.szField = "10"}, 2},
      {{.szField = "10"}, {.szField = "11"}, 2},
      {{.header = 0x41}, {.header = 0x01}, 2},
      {{.header = 0x41}, {.header = 0x45}, 2},
      {{.header = 0x65}, {.header = 0x65, .nIdrId = 1}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Transmit({c.first, c.second}).size(), c.pictures) << "case " << &c - cases;
  }
}

TEST(H264, LeavesOutOnlyWhatIsUnreadableOrOfNoUseToAReceiver) {
  const Bytes unspecified = {0x00, 0x55};
  const Bytes delimiter = {0x09, 0xF0};
  const Bytes spsExtension = {0x6D, 0xD0};
  // Slice types end at 9, so the 10 makes the header unreadable.
  const Bytes reservedSliceType = H264Writer().Ue({0, 10, 0}).U(32, 0x55555555).Nal(0x41);
  const Bytes filler = {0x0C, 0xFF, 0x80};
  // The damaged SPS must not replace the one from the block, or Picture(0) could no longer be
  // read.
  const Bytes cutSps = {0x67, 0x4D, 0x00};

  for (const Form form : kBothForms) {
    // Slice{.nPps = 9} names a set that does not exist. The empty unit is a length of 0 in one
    // form and two start codes in a row in the other. The filler is kept and belongs to the
    // picture before it.
    EXPECT_THAT(Transmit({cutSps, spsExtension, Sei(20'000), Picture(0), unspecified, Bytes(),
                          Slice{.nPps = 9}, reservedSliceType, filler, delimiter, Picture(1)},
                         form),
                ElementsAre(Units{Sei(20'000), Picture(0), filler}, Units{Picture(1)}));
  }
}

TEST(H264, TakesZerosAroundStartCodesForPadding) {
  // The last start code has nothing after it and must not yield an empty unit.
  PacketizerRig rig(Describe({}, Form::kStartCodes));
  rig.Play({{Join({FromHex("000000000001"), Sps(), FromHex("000001"), Pps(), FromHex("0000000001"),
                   Picture(0), FromHex("00000001")}),
             0}});
  EXPECT_THAT(Receive(rig).pictures, ElementsAre(Units{Sps(), Pps(), Picture(0)}));
}

TEST(H264, TellsALengthThatLooksLikeAStartCode) {
  // The length 300 is written 00 00 01 2C and so begins with the bytes of a start code.
  const Units units = {Sei(300), Sps(), Pps(), Picture(0)};
  PacketizerRig rig(Describe({}, Form::kLengths));
  rig.Play({{Frame(units, Form::kLengths), 0}});
  EXPECT_THAT(Receive(rig).pictures, ElementsAre(units));
}

TEST(H264, JoinedInTheMiddleStartsAtTheNextParameterSetsWithTheirPicturesTime) {
  PacketizerRig rig(Describe({}, Form::kStartCodes));
  const Bytes filler = {0x0C, 0xFF, 0x80};
  // Picture(5) comes before any parameter sets and cannot be read, so it is left out, while the
  // filler needs no set and goes out at time 0. The sets have no time of their own and wait for
  // Picture(0), whose time they get.
  rig.Play({{Join({Bytes(9, 0x55), Frame({Picture(5), filler}, Form::kStartCodes)}), 0},
            {Frame({Sps(), Pps()}, Form::kStartCodes), std::nullopt},
            {Frame({Picture(0)}, Form::kStartCodes), kFrameTime}});

  const Received received = Receive(rig);
  EXPECT_THAT(received.pictures, ElementsAre(Units{filler}, Units{Sps(), Pps(), Picture(0)}));
  EXPECT_THAT(received.timestamps, ElementsAre(0, kFrameTicks));
}

TEST(H264, FollowsAndSendsParameterSetsOnceTheyDifferFromTheBlock) {
  // Read with the old set, these two would be alike.
  const Bytes first = Slice{.nFrameNumBits = 16, .nFrameNum = 0x0101};
  const Bytes second = Slice{.nFrameNumBits = 16, .nFrameNum = 0x0102};

  // The first two sets repeat the block and are left out. Once Sps(16) has been sent, the return
  // to the first SPS must be sent too, although it equals the block, because the receiver now
  // holds the other one. The PPS is sent along each time.
  EXPECT_THAT(
      Transmit({Sps(), Pps(), Picture(0), Sps(16), Pps(), first, second, Sps(), Pps(), Picture(1)}),
      ElementsAre(Units{Picture(0)}, Units{Sps(16), Pps(), first}, Units{second},
                  Units{Sps(), Pps(), Picture(1)}));
}

TEST(H264, SendsAPictureLargerThanTheWorkBufferWhole) {
  // The slices differ just in their first macroblock, so the three units are one picture of
  // 3,000,020 bytes. The picture added below is a single unit of 2,500,000.
  const Units large = {Sei(20), Slice{.size = 1'500'000}, Slice{.nFirstMb = 9, .size = 1'500'000}};
  for (const Form form : kBothForms) {
    Units units = large;
    units.push_back(Picture(1, 2'500'000));
    EXPECT_TRUE(Transmit(units, form) == (std::vector{large, {units.back()}}));
  }
}

TEST(H264, DropsAUnitOver64MegabytesAndNothingElse) {
  for (const Form form : kBothForms) {
    // 64 << 20 is 67,108,864, so this unit is one byte too long. Its neighbours must arrive
    // unharmed.
    EXPECT_TRUE(Transmit({Picture(0), Picture(1, (64 << 20) + 1), Picture(2)}, form) ==
                (std::vector<Units>{{Picture(0)}, {Picture(2)}}));
  }
}

TEST(H264, RecoversFromAnAbsurdLengthAtTheNextSample) {
  PacketizerRig rig(Describe({Sps(), Pps()}, Form::kLengths));
  // Read as a length, EE EE EE EE is about 4 billion. Waiting for that many bytes would swallow
  // the next sample, so reading must start afresh there. Picture(0), which came before it, still
  // has to be sent.
  rig.Play({{Join({Frame({Picture(0)}, Form::kLengths), Bytes(30, 0xEE)}), 0},
            {Frame({Picture(2)}, Form::kLengths), 0}});
  EXPECT_THAT(Receive(rig).pictures, ElementsAre(Units{Picture(0)}, Units{Picture(2)}));
}

TEST(H264, CountsStreamTimeInFieldsFromTheFirstPictureAfterAFlush) {
  const Bytes fields = Frame(
      {Slice{.header = 0x65, .szField = "10"}, Slice{.szField = "11", .nOrder = 1}, Picture(1)},
      Form::kLengths);
  PacketizerRig rig(Describe({Sps(), Pps()}, Form::kLengths), TimedByStream());
  // The second start lies before the first, so the flush must drop the old time base. Order counts
  // 0, 1 and 2 are a field apart, 20 ms or 1800 ticks: from frame 25 the times are 90000, 91800
  // and 93600.
  for (const DWORD dwFrame : {25, 5}) {
    rig->Flush();
    rig.Play({{fields, dwFrame * kFrameTime}});
    const DWORD dwStart = dwFrame * kFrameTicks;
    EXPECT_THAT(Receive(rig).timestamps, ElementsAre(dwStart, dwStart + 1800, dwStart + 3600));
  }
}

TEST(H264, AfterADropWaitsForAnIdrPicture) {
  const Bytes idr = Slice{.header = 0x65};
  for (const Form form : kBothForms) {
    PacketizerRig rig(Describe({Sps(), Pps()}, form));
    // This picture is still held when the drop comes and must vanish, although it is an IDR
    // picture itself. Of the next three, Picture(2) is skipped, the IDR picture ends the wait, and
    // Picture(1) is sent although it is none.
    rig.Put(Frame({idr}, form));
    static_cast<Paketizers::CQelBasePacketizer&>(*rig).DropSample(QelDropMode::kUntilKeyFrame);
    rig.Play({{Frame({Picture(2), idr, Picture(1)}, form), 0}});
    EXPECT_THAT(Receive(rig).pictures, ElementsAre(Units{idr}, Units{Picture(1)}));
  }
}

}  // namespace
