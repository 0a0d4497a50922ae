/*
 * Runs real video clips through a packetizer and puts the RTP packets together again as a receiver
 * would, then compares the pictures and time stamps with the clip's samples. The fixture loads the
 * clip that the test parameter names and derives the stream description from it. Each test plays
 * samples into a rig, takes the packets out and hands them to Receive, whose result is matched
 * with GetFrames or with the samples' times. The tests vary how the stream is cut, the packet
 * size, the time source, and what a flush or a pause interrupts.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/packetizers/PacketizerRig.h"

namespace {

using namespace Qelcaster;
using namespace Support;

struct VideoClip {
  const char* szName;
  QelStreamType type;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VideoClip; a failure then shows the clip's name instead of raw bytes.
void PrintTo(const VideoClip& clip, std::ostream* pOut) { *pOut << clip.szName; }

struct Pictures {
  std::vector<Bytes> bytes;
  std::vector<DWORD> timestamps;
};

class RealVideo : public testing::TestWithParam<VideoClip> {
 protected:
  // MPEG-1 and MPEG-2 video share the static RTP payload type 32.
  static bool IsMpeg1Or2() { return GetRtpPayloadType(GetParam().type) == 32; }

  // Puts the pictures together again as a receiver does: RFC 2250, 3016 and 4629.
  static Pictures Receive(const std::vector<RtpPacket>& packets) {
    const bool bH263 = GetParam().type == QelStreamType::kH263;
    const std::size_t headerSize = IsMpeg1Or2() ? 4 : bH263 ? 2 : 0;
    Pictures pictures;
    bool bEnded = true;
    for (const RtpPacket& packet : packets) {
      // A packet opens a new picture if the one before it had the marker bit. The exchange returns
      // the previous marker and stores this one; the initial true lets the first packet open the
      // first picture.
      if (std::exchange(bEnded, packet.bMarker)) {
        pictures.bytes.emplace_back();
        pictures.timestamps.push_back(packet.dwTimestamp);
      }
      EXPECT_EQ(packet.dwTimestamp, pictures.timestamps.back());
      EXPECT_GT(packet.payload.size(), headerSize);
      // The P bit of the H.263 payload header says that the two zero bytes of a start code were
      // left out, so they are put back before the payload.
      if (bH263 && packet.payload[0] & 0x04) Append(pictures.bytes.back(), Bytes(2));
      Append(pictures.bytes.back(), std::span(packet.payload).subspan(headerSize));
    }
    EXPECT_TRUE(bEnded);
    return pictures;
  }

  std::vector<Bytes> GetFrames(std::size_t first = 0) const {
    std::vector<Bytes> frames;
    for (const ClipSample& sample : std::span(m_clip.samples).subspan(first)) {
      frames.push_back(sample.data);
    }
    return frames;
  }

  // Within a millisecond, to which some containers round.
  void ExpectTheClipsTimes(QelTimeSource timeSource, const std::vector<ClipSample>& samples) {
    CQelRenderConfig config = WithPacketSize(32);
    config.timeSource = timeSource;
    PacketizerRig rig(m_stream, config);
    rig.Play(samples);

    const std::vector<DWORD> timestamps = Receive(rig.Take()).timestamps;
    ASSERT_EQ(timestamps.size(), m_clip.samples.size());
    for (std::size_t i = 0; i < timestamps.size(); ++i) {
      // Sample times count 100 ns units and RTP video runs at 90 kHz, hence the factor 0.009:
      // 400'000 units, or 40 ms, make 3600 ticks. The tolerance of 90 ticks is one millisecond. A
      // failed ASSERT leaves only this helper, so the caller goes on to its next time source.
      ASSERT_NEAR(timestamps[i], m_clip.samples[i].time.value() * 0.009, 90)
          << "picture " << i << ", time source " << static_cast<int>(timeSource);
    }
  }

  const Clip m_clip = Clip::Load(GetParam().szName);
  // Must stay below m_clip, since members are initialised in the order of declaration and this one
  // reads the clip's configuration.
  const QelStreamDescr m_stream = DescribeStream(GetParam().type, m_clip.config);
};

TEST_P(RealVideo, ArrivesWholeHoweverItIsCutAndPacked) {
  for (const Cut cut : kAllCuts) {
    const std::vector<ClipSample> samples = Recut(m_clip.samples, cut);
    for (const WORD wPacketSize : {32, 1500, 65535}) {
      PacketizerRig rig(m_stream, WithPacketSize(wPacketSize));
      rig.Play(samples);
      EXPECT_TRUE(Receive(rig.Take()).bytes == GetFrames())
          << "cut " << static_cast<int>(cut) << ", packet size " << wPacketSize;
    }
  }
}

TEST_P(RealVideo, KeepsItsTimesUnderEveryTimeSource) {
  ExpectTheClipsTimes(QelTimeSource::kAutoDetection, m_clip.samples);
  ExpectTheClipsTimes(QelTimeSource::kFromSamples, m_clip.samples);
  // Where the stream has a clock, the first sample's time is all that it takes.
  ExpectTheClipsTimes(QelTimeSource::kFromStream,
                      Recut(m_clip.samples, IsMpeg1Or2() ? Cut::kByFrame : Cut::kWhole));
}

TEST_P(RealVideo, GoesOnAfterAFlushWithNothingFromBeforeIt) {
  PacketizerRig rig(m_stream);
  rig.Put(m_clip.samples[0].data);
  // The flush comes in the middle of the second picture, after 50 of its bytes.
  rig.Put(std::span(m_clip.samples[1].data).first(50));
  rig->Flush();
  // Drops the packets made up to the flush, so that what is checked below comes from later input
  // only.
  rig.Take();

  // The tail of the interrupted picture has no beginning any more and must not show up in the
  // output.
  rig.Put(std::span(m_clip.samples[1].data).last(5));
  rig.Play({m_clip.samples.begin() + 2, m_clip.samples.begin() + 5});
  std::vector<Bytes> expected = GetFrames(2);
  // Only samples 2, 3 and 4 were played, while GetFrames(2) runs to the end of the clip.
  expected.resize(3);
  EXPECT_TRUE(Receive(rig.Take()).bytes == expected);
}

TEST_P(RealVideo, GoesOnAfterAPauseInWhichThePacketsShrink) {
  PacketizerRig rig(m_stream, WithPacketSize(65535));
  rig.Put(m_clip.samples[0].data);
  rig->Pause();
  ASSERT_EQ(rig.Configure(WithPacketSize(32)), "OK.");
  rig.Take();
  rig->Run(0);
  rig.Play({m_clip.samples.begin() + 1, m_clip.samples.end()});

  // What was under construction is forgotten, so only the end of the first picture is left.
  std::vector<Bytes> pictures = Receive(rig.Take()).bytes;
  ASSERT_EQ(pictures.size(), m_clip.samples.size());
  // Compared from the back, because what arrives of the first picture is a tail of unknown length.
  EXPECT_TRUE(std::equal(pictures[0].rbegin(), pictures[0].rend(), GetFrames()[0].rbegin()));
  pictures.erase(pictures.begin());
  EXPECT_TRUE(pictures == GetFrames(1));
}

INSTANTIATE_TEST_SUITE_P(
    , RealVideo,
    testing::Values(VideoClip{"mpeg1.nut", QelStreamType::kMpeg1Video},
                    VideoClip{"mpeg2.nut", QelStreamType::kMpeg2Video},
                    VideoClip{"mpeg2-interlaced.nut", QelStreamType::kMpeg2Video},
                    VideoClip{"h263.3gp", QelStreamType::kH263},
                    VideoClip{"h263-plus.avi", QelStreamType::kH263},
                    // The first two have their layer's header only in the configuration.
                    VideoClip{"mpeg4.mp4", QelStreamType::kMpeg4Video},
                    VideoClip{"mpeg4-bframes.mkv", QelStreamType::kMpeg4Video},
                    VideoClip{"mpeg4-resync.nut", QelStreamType::kMpeg4Video},
                    VideoClip{"mpeg4-sprites.avi", QelStreamType::kMpeg4Video}));

}  // namespace
