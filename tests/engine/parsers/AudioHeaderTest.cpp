#include <gmock/gmock.h>

#include "engine/parsers/audio/AacParser.h"
#include "engine/parsers/audio/AdtsHeader.h"
#include "engine/parsers/audio/MpaHeader.h"
#include "support/Clip.h"

namespace {

using namespace Qelcaster;
using namespace Qelcaster::Parsers;
using namespace Support;

TEST(MpaHeader, GivesTheLengthAndDurationOfEveryKindOfFrame) {
  const struct {
    DWORD dwHeader;
    DWORD dwLength;
    LONGLONG llDuration;
  } cases[] = {
      {0xFFFB9064, 417, 261'224},     // MPEG-1 layer III, 128 kbit/s, 44.1 kHz
      {0xFFFB9264, 418, 261'224},     // The same, padded
      {0xFFFDE800, 1728, 360'000},    // MPEG-1 layer II, 384 kbit/s, 32 kHz
      {0xFFFF1800, 48, 120'000},      // MPEG-1 layer I, 32 kbit/s, 32 kHz
      {0xFFFFE200, 488, 87'074},      // MPEG-1 layer I, 448 kbit/s, 44.1 kHz, padded by four bytes
      {0xFFF7E800, 768, 240'000},     // MPEG-2 layer I, 256 kbit/s, 16 kHz
      {0xFFF58400, 384, 480'000},     // MPEG-2 layer II, 64 kbit/s, 24 kHz
      {0xFFF38400, 192, 240'000},     // MPEG-2 layer III, 64 kbit/s, 24 kHz
      {0xFFE5EA00, 2881, 1'440'000},  // MPEG-2.5 layer II, 160 kbit/s, 8 kHz, padded: the longest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dwHeader);
    CMpaHeader header;
    ASSERT_TRUE(header.ParseHeader(c.dwHeader));
    EXPECT_EQ(header.GetFrameLength(), c.dwLength);
    EXPECT_EQ(header.GetFrameDuration(), c.llDuration);
  }
}

TEST(MpaHeader, RefusesWhatTellsNoLength) {
  // No sync word; a reserved version, layer and sample rate; the free format; a forbidden rate.
  for (const DWORD dwHeader :
       {0xFFDB9064, 0xFFEB9064, 0xFFF99064, 0xFFFB9C64, 0xFFFB0264, 0xFFFBF064}) {
    EXPECT_FALSE(CMpaHeader().ParseHeader(dwHeader)) << std::hex << dwHeader;
  }
}

TEST(AdtsHeader, ReadsARealHeaderAndRefusesABrokenOne) {
  Bytes frame = Clip::Load("adts.aac").samples.front().data;
  CAdtsHeader header;
  ASSERT_TRUE(header.ParseHeader(frame));
  EXPECT_EQ(CAdtsHeader::GetSampleRate(header.sampling_frequency_index), 16'000u);
  EXPECT_EQ(header.channel_configuration, 1u);
  EXPECT_EQ(header.GetDuration(), 640'000);
  EXPECT_EQ(header.GetHeaderEnd() + header.GetAacFrameLength(), frame.data() + frame.size());

  EXPECT_FALSE(header.ParseHeader(std::span(frame).first(6)));
  frame[2] |= 0x30;  // A reserved sample rate
  EXPECT_FALSE(header.ParseHeader(frame));
  EXPECT_EQ(header.GetDuration(), 0);

  // A frame that claims to be shorter than its header.
  ASSERT_TRUE(header.ParseHeader(FromHex("FF F1 60 40 00 7F FC")));
  EXPECT_EQ(header.GetAacFrameLength(), 0u);
}

struct FrameList : IParserHandler {
  void OnStartBlock(const CSampleDescr&, QelBlockType, const void*, DWORD) override {
    frames.emplace_back();
  }
  void OnData(const BYTE* pData, DWORD dwLength) override {
    Append(frames.back(), {pData, dwLength});
  }
  void OnEndBlock(QelBlockType) override {}

  std::vector<Bytes> frames;
};

TEST(AacParser, CutsAnAdtsStreamOnlyWhenAskedTo) {
  const Clip clip = Clip::Load("adts.aac");
  const Bytes stream = Join({FromHex("00 00 60 40 10 7F FC FF F1 60 40 00 7F FC"), clip.file});
  FrameList list;
  CAacParser parser(&list);
  parser.SelectAdtsMode();
  for (const ClipSample& piece : Recut({{stream, 0}}, Cut::kAtRandom)) {
    parser.AddSample({piece.data.data(), static_cast<DWORD>(piece.data.size())});
  }
  parser.EndOfStream();
  EXPECT_EQ(list.frames.size(), clip.samples.size());
  EXPECT_EQ(Join(list.frames), clip.file);

  list.frames.clear();
  EXPECT_FALSE(parser.InitParser(stream.data(), 1));
  EXPECT_TRUE(parser.InitParser(stream.data(), 2));
  parser.AddSample({stream.data(), static_cast<DWORD>(stream.size())});
  EXPECT_THAT(list.frames, testing::ElementsAre(stream));
}

}  // namespace
