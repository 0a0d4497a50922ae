/*
 * Hand-made sequence, GOP, picture and slice units go through the registered MPEG-2 video
 * packetizer, and the tests look at the four bytes that precede the video data in each payload as
 * well as at the data itself. Those four bytes describe the picture that a piece belongs to, so
 * they depend on picture headers seen earlier. The tests also cover what the packetizer remembers
 * between units, above all the last usable sequence header, and what a flush, a drop or the end of
 * the stream does to that memory.
 */
#include <gmock/gmock.h>

#include "engine/packetizers/QelBasePacketizer.h"
#include "engine/packetizers/VideoRig.h"
#include "wintools/ByteOrder.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::ElementsAre;

constexpr QelStreamType kType = QelStreamType::kMpeg2Video;

const Bytes kSequence = FromHex("000001b3 16012013 ffffe018");
// This one differs from kSequence in its picture size, 720 by 576 instead of 352 by 288, so a
// repeated header shows which of the two was remembered.
const Bytes kLargerSequence = FromHex("000001b3 2d024013 ffffe018");
const Bytes kSequenceExtension = FromHex("000001b5 148a0001 0000");
const Bytes kCodingExtension = FromHex("000001b5 8ffff341 80");
const Bytes kGop = FromHex("000001b8 00080040");
const Bytes kIPicture = FromHex("00000100 000ffff8");
// Temporal reference 513; forward f-code 2 in full pels, backward f-code 5.
const Bytes kBPicture =
    Join({FromHex("00000100"), FromBits("1000000001 011 1111111111111111 1 010 0 101 0")});

Bytes Slice(std::size_t size) { return Padded(FromHex("00000101"), size); }

std::vector<DWORD> VideoHeaders(const std::vector<RtpPacket>& packets) {
  std::vector<DWORD> headers;
  for (const RtpPacket& packet : packets) {
    headers.push_back(WinTools::LoadBigEndian<4>(packet.payload.data()));
  }
  return headers;
}

Bytes Sent(const std::vector<Bytes>& units) {
  // Skips the four bytes of the video header in each payload, which leaves the elementary stream
  // as a receiver would join it.
  return JoinPayloads(PacketizeUnits(kType, units), 4);
}

// RFC 2250, 3.4
constexpr DWORD kS = 0x2000, kB = 0x1000, kE = 0x0800, kPictureType = 0x0700;
// The temporal reference starts at bit 16 and the picture type at bit 8. For the B picture 513 is
// 0x201, type 3 gives 0x03, and 0x5A is 0 101 1 010: backward f-code 5 without full pels, then
// forward f-code 2 with them.
constexpr DWORD kOfI = 0x0000'0100, kOfB = 0x0201'035A;

TEST(MpegVideo, CutsSlicesEquallyAndDescribesEachPiece) {
  const auto packets = PacketizeUnits(
      kType, {kSequence, kGop, kIPicture, Slice(1000), kBPicture, Slice(100), Slice(1500)});
  // The headers and the first slice are 12 + 8 + 8 + 1000 = 1028 bytes, cut into two pieces of
  // 514, and each payload adds 4. The B picture's header of 9 bytes shares a packet with its slice
  // of 100, which gives 113.
  EXPECT_THAT(PayloadSizes(packets), ElementsAre(518, 518, 113, 504, 504, 504));
  EXPECT_THAT(VideoHeaders(packets),
              ElementsAre(kOfI | kS | kB, kOfI | kE, kOfB | kB | kE, kOfB | kB, kOfB, kOfB | kE));
}

TEST(MpegVideo, SendsHeadersThatLeaveNoRoomAheadOfTheirSlice) {
  auto packets = PacketizeUnits(kType, {Padded(kSequence, 20), kGop, kIPicture, Slice(10)},
                                WithPacketSize(32));
  // A packet of 32 bytes has 16 left after 12 of RTP and 4 of video header. The sequence header of
  // 20 is cut into 10 and 10, the GOP and picture headers fill 16 exactly, and the slice of 10 has
  // to go alone.
  EXPECT_THAT(PayloadSizes(packets), ElementsAre(14, 14, 20, 14));
  EXPECT_THAT(VideoHeaders(packets), ElementsAre(kOfI | kS, kOfI, kOfI, kOfI | kB | kE));
}

TEST(MpegVideo, RepeatsTheLatestSoundSequenceHeaderForAGopWithoutOne) {
  const Bytes gop = Join({kGop, kIPicture, kCodingExtension, Slice(9)});
  const Bytes first = Join({kSequence, kSequenceExtension});
  const Bytes second = Join({kLargerSequence, kSequenceExtension});
  // Its width and height are zero. It is passed on like other data, but it must not replace the
  // header that is kept for repeating.
  const Bytes damaged = FromHex("000001b3 00000000 00000018");

  EXPECT_EQ(Sent({first, gop, gop}), Join({first, gop, first, gop}));
  EXPECT_EQ(Sent({first, gop, second, gop, gop}), Join({first, gop, second, gop, second, gop}));
  EXPECT_EQ(Sent({first, gop, damaged, gop, gop}), Join({first, gop, damaged, gop, first, gop}));
  // Joined in the middle, there is nothing to repeat yet.
  EXPECT_EQ(Sent({kSequenceExtension, gop, first, gop, gop}),
            Join({kSequenceExtension, gop, first, gop, first, gop}));
  // The repeated header also sets the sequence bit, so the third packet looks like the second. The
  // first has nothing to repeat and lacks the bit.
  EXPECT_THAT(VideoHeaders(PacketizeUnits(kType, {gop, first, gop, gop})),
              ElementsAre(kOfI | kB | kE, kOfI | kS | kB | kE, kOfI | kS | kB | kE));
}

TEST(MpegVideo, HasASequenceHeaderForReceiversThatJoinAfterAFlush) {
  const Bytes gop = Join({kGop, kIPicture, kCodingExtension, Slice(9)});
  const Bytes first = Join({kSequence, kSequenceExtension});
  const Bytes second = Join({kLargerSequence, kSequenceExtension});
  const struct {
    const char* szWhere;
    // The decoder configuration, which can supply a sequence header before the stream has brought
    // one. A header in the stream takes precedence over it.
    Bytes block;
    Bytes beforeFlush;
    Bytes repeated;
  } cases[] = {
      {"only at the start", {}, Join({first, gop}), first},
      {"only in the block", first, gop, first},
      {"in both", first, Join({second, gop}), second},
      {"cut off from its extension", {}, first, {}},
      {"in neither", FromHex("12 34 56 78 9a"), gop, {}},
  };
  for (const auto& c : cases) {
    PacketizerRig rig(DescribeStream(kType, c.block));
    rig.Put(c.beforeFlush);
    rig->Flush();
    // Throws away what was sent before the flush, so that the comparison sees just the GOP that a
    // new receiver would get.
    rig.Take();
    rig.Play({{gop, 0}});
    EXPECT_EQ(JoinPayloads(rig.Take(), 4), Join({c.repeated, gop})) << c.szWhere;
  }
}

TEST(MpegVideo, GivesHeadersThatNoPictureHeaderPrecedesTheTypeOfAnIPicture) {
  enum class Before { kNothing, kPicture, kFlush, kDrop };
  const struct {
    const char* szWhere;
    Before before;
    DWORD dwHeader;
  } cases[] = {
      {"at the start", Before::kNothing, kOfI | kS},
      {"after a B picture", Before::kPicture, kOfB | kS},
      {"after a flush", Before::kFlush, kOfI | kS},
      {"after a drop", Before::kDrop, kOfI | kS},
  };
  for (const auto& c : cases) {
    PacketizerRig rig(DescribeStream(kType));
    if (c.before != Before::kNothing) rig.Play({{Join({kBPicture, Slice(10)}), 0}});
    if (c.before == Before::kFlush) rig->Flush();
    if (c.before == Before::kDrop) {
      static_cast<Paketizers::CQelBasePacketizer&>(*rig).DropSample(QelDropMode::kUntilKeyFrame);
    }
    rig.Take();
    rig.Play({{Join({kSequence, kGop}), 0}});
    EXPECT_THAT(VideoHeaders(rig.Take()), ElementsAre(c.dwHeader)) << c.szWhere;
  }

  // Headers that have waited too long leave without their picture.
  PacketizerRig rig(DescribeStream(kType));
  // These are 120,000 bytes without a picture or an end of stream, so whatever comes out here was
  // released because of its amount.
  rig.Put(Join(std::vector(10'000, kSequence)));
  std::vector<DWORD> types = VideoHeaders(rig.Take());
  ASSERT_THAT(types, testing::Not(testing::IsEmpty()));
  // Masks out the sequence bit and the other fields. The rest can be compared with kOfI because
  // that has nothing set but the type.
  for (DWORD& dwType : types) dwType &= kPictureType;
  EXPECT_THAT(types, testing::Each(kOfI));
}

TEST(MpegVideo, LeavesOutStrayBytesUserDataAndTheSequenceEnd) {
  // The first bytes resemble the end of a start code but have no zeros before them, and their last
  // 00 adds a zero ahead of the real start code.
  EXPECT_EQ(Sent({FromHex("01 b3 55 00"), kSequence, FromHex("000001b2 4142"), kIPicture, Slice(9),
                  FromHex("000001b7")}),
            Join({kSequence, kIPicture, Slice(9)}));
}

TEST(MpegVideo, SendsHeadersThatNoPictureFollows) {
  PacketizerRig rig(DescribeStream(kType));
  const Bytes headers = Join(std::vector(20'000, kSequence));
  rig.Put(headers);
  Bytes sent = JoinPayloads(rig.Take(), 4);
  // More than 120,000 of the 240,000 bytes must be out before the end. What remains has to follow
  // at EndOfStream without a gap or a repetition.
  EXPECT_GT(sent.size(), headers.size() / 2) << "they must not pile up";

  rig->EndOfStream();
  Append(sent, JoinPayloads(rig.Take(), 4));
  EXPECT_TRUE(sent == headers);
}

TEST(MpegVideo, GrowsForALargeSliceAndSkipsAnEndlessOne) {
  PacketizerRig rig(DescribeStream(kType));
  const Bytes megabyte = Padded({}, 1 << 20);
  // A slice that reaches 65 megabytes is given up, while one of 3 megabytes is kept. The next
  // start code ends the skipping, so the second round also shows that the packetizer recovers.
  for (const int nMegabytes : {65, 3}) {
    rig.Put(Join({kIPicture, Slice(4)}));
    for (int i = 0; i < nMegabytes; ++i) rig.Put(megabyte);
  }
  rig->EndOfStream();
  // Of the first round just the picture header is left. The second slice arrives whole with 4 +
  // 3,145,728 bytes.
  EXPECT_TRUE(JoinPayloads(rig.Take(), 4) == Join({kIPicture, kIPicture, Slice(4 + (3 << 20))}));
}

TEST(MpegVideo, DropsWholePicturesUpToAKeyFrameWhenTold) {
  PacketizerRig rig(DescribeStream(kType));
  static_cast<Paketizers::CQelBasePacketizer&>(*rig).DropSample(QelDropMode::kUntilKeyFrame);
  const Bytes fromKeyFrame = Join({kIPicture, Slice(9), kBPicture, Slice(8)});
  // The first B picture precedes the key frame and is dropped together with its slice. The second
  // follows it and has to pass.
  rig.Play({{Join({kBPicture, Slice(7), fromKeyFrame}), 0}});
  EXPECT_EQ(JoinPayloads(rig.Take(), 4), fromKeyFrame);
}

}  // namespace
