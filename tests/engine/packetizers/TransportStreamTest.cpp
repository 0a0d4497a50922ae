/*
 * Packets of 188 bytes, recognisable by the number that fills them, pass through the transport
 * stream packetizer once raw and once over RTP. It looks for the sync byte 0x47, gathers whole
 * packets across sample borders and sends them in groups of a configured count. The tests disturb
 * this with stray bytes, odd cuts, flushes and new settings, and check that groups stay aligned
 * and carry the right time. Each test starts with a running rig that sends groups of 7.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "engine/packetizers/PacketizerRig.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::size_t kPacketSize = 188;

// Transport packets that are filled with their numbers, from `first` up to but without `end`.
Bytes Packets(BYTE first, BYTE end) {
  // With `first` equal to `end` the result is empty. The numbers are bytes, so `end` can be at
  // most 255.
  Bytes stream;
  for (BYTE number = first; number != end; ++number) {
    stream.push_back(0x47);
    stream.insert(stream.end(), kPacketSize - 1, number);
  }
  return stream;
}

class TransportStream : public testing::TestWithParam<QelTransport> {
 protected:
  static bool IsRtp() { return GetParam() == QelTransport::kRtpOverUdp; }

  static CQelRenderConfig Config(WORD wMaxPacketSize, DWORD dwTsPackets) {
    CQelRenderConfig config = WithPacketSize(wMaxPacketSize);
    config.transport = GetParam();
    config.dwTsPackets = dwTsPackets;
    return config;
  }

  void Reconfigure(WORD wMaxPacketSize, DWORD dwTsPackets) {
    // A running packetizer refuses a new size, so it has to pause first. It is left paused.
    m_rig->Pause();
    ASSERT_EQ(m_rig.Configure(Config(wMaxPacketSize, dwTsPackets)), "OK.");
  }

  std::vector<Bytes> TakeGroups() {
    // Without RTP a sent packet is the group itself. Over RTP the header is removed, after a check
    // for 33, the static payload type of MPEG-2 transport streams.
    if (!IsRtp()) return m_rig.TakeRaw();
    std::vector<Bytes> groups;
    for (const RtpPacket& packet : m_rig.Take()) {
      EXPECT_EQ(packet.nPayloadType, 33);
      EXPECT_FALSE(packet.bMarker);
      groups.push_back(packet.payload);
    }
    return groups;
  }

  PacketizerRig m_rig{DescribeStream(QelStreamType::kMpeg2Transport), Config(1500, 7)};
};

INSTANTIATE_TEST_SUITE_P(RawAndRtp, TransportStream,
                         testing::Values(QelTransport::kUdp, QelTransport::kRtpOverUdp));

TEST_P(TransportStream, SendsARealStreamInFullGroupsHoweverItIsCut) {
  const Bytes stream = Clip::Load("transport.ts").file;
  // The first size is the exact minimum over RTP, 188 + 12 = 200.
  for (const auto& [wSize, dwCount] : {std::pair<WORD, DWORD>{200, 1}, {1500, 7}, {65535, 100}}) {
    Reconfigure(wSize, dwCount);
    for (const Cut cut : {Cut::kWhole, Cut::kByByte, Cut::kAtRandom}) {
      SCOPED_TRACE(testing::Message() << "size " << wSize << ", cut " << static_cast<int>(cut));
      m_rig.Play(Recut({{stream, 0}}, cut));

      std::vector<Bytes> groups = TakeGroups();
      ASSERT_TRUE(Join(groups) == stream);
      // The last group holds what was left at the end of the stream and may be shorter than the
      // others.
      groups.pop_back();
      EXPECT_THAT(groups, testing::Each(testing::SizeIs(dwCount * kPacketSize)));
    }
  }
}

TEST_P(TransportStream, SkipsStrayBytesAndStampsAGroupWhereItsFirstPacketBegan) {
  m_rig.Put(FromHex("01 02 03"), 10'000'000);
  const Bytes first = Packets(0, 3);
  // Packet 0 begins in this sample and ends in the next. Its group must carry the time of this
  // one, not that of the stray bytes before or of the sample that completes it.
  m_rig.Put(std::span(first).first(100), 20'000'000);
  m_rig.Put(Join({ToBytes(std::span(first).subspan(100)), FromHex("FF"), Packets(3, 8)}),
            30'000'000);
  EXPECT_THAT(TakeGroups(), ElementsAre(Packets(0, 7)));
  EXPECT_EQ(m_rig.GetLastTime(), 20'000'000);

  m_rig.Put(Packets(8, 14), 40'000'000);
  EXPECT_THAT(TakeGroups(), ElementsAre(Packets(7, 14)));
  // Packet 7 was left over from the sample at 30,000,000, so the second group has that time
  // although most of it came later.
  EXPECT_EQ(m_rig.GetLastTime(), 30'000'000);
}

TEST_P(TransportStream, TheEndSendsTheWholePacketsThatWaitAndAFlushDiscardsThem) {
  const Bytes cutShort = Join({Packets(0, 3), FromHex("47 00 00")});
  m_rig.Put(cutShort);
  m_rig->EndOfStream();
  // A second end has nothing left to send and must not produce an empty group.
  m_rig->EndOfStream();
  EXPECT_THAT(TakeGroups(), ElementsAre(Packets(0, 3)));
  m_rig.Put(Packets(10, 17));
  // The three bytes of the unfinished packet are gone by now; if they were kept, they would be
  // joined to packet 10 and shift the group.
  EXPECT_THAT(TakeGroups(), ElementsAre(Packets(10, 17)));

  m_rig.Put(cutShort);
  m_rig->Flush();
  m_rig.Put(Packets(10, 17));
  EXPECT_THAT(TakeGroups(), ElementsAre(Packets(10, 17)));
}

TEST_P(TransportStream, RefusesSizesThatItCannotUse) {
  // Seven packets are 1316 bytes, and RTP adds a header of 12.
  const WORD wSmallest = IsRtp() ? 1328 : 1316;
  EXPECT_EQ(m_rig.Configure(Config(1400, 7)),
            IsRtp() ? "Can not change max packet size in running state."
                    : "Can not change maxi packet size in running state.");
  m_rig->Pause();
  EXPECT_EQ(m_rig.Configure(Config(wSmallest, 7)), "OK.");
  EXPECT_EQ(m_rig.Configure(Config(wSmallest - 1, 7)), "Very small packet size.");
  EXPECT_EQ(m_rig.Configure(Config(32, 0)), "Very small packet size.");
  // In 32 bits, 188 times 2^30 wraps to exactly 0, which would seem to fit into any packet.
  EXPECT_EQ(m_rig.Configure(Config(1500, 1 << 30)), "Very small packet size.");
}

TEST_P(TransportStream, LosesNoPacketWhenTheGroupSizeChangesWhileRunning) {
  const Bytes stream = Packets(0, 9);
  // The head ends 100 bytes into packet 3, so the new count arrives with three whole packets
  // waiting and a fourth under way.
  const std::span head = std::span(stream).first(3 * kPacketSize + 100);
  const std::span tail = std::span(stream).subspan(head.size());
  const struct {
    DWORD dwFrom;
    DWORD dwTo;
    std::vector<Bytes> expected;
  } cases[] = {
      // The group that is already too long leaves when its last packet is whole.
      {7, 2, {Packets(0, 4), Packets(4, 6), Packets(6, 8), Packets(8, 9)}},
      {7, 4, {Packets(0, 4), Packets(4, 8), Packets(8, 9)}},
      {5, 7, {Packets(0, 7), Packets(7, 9)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dwFrom << " to " << c.dwTo);
    Reconfigure(1500, c.dwFrom);
    m_rig->Run(0);
    m_rig.Put(head);
    // Accepted while running because the packet size stays at 1500 and only the count changes.
    ASSERT_EQ(m_rig.Configure(Config(1500, c.dwTo)), "OK.");
    EXPECT_THAT(TakeGroups(), IsEmpty());
    m_rig.Play({{ToBytes(tail), 0}});
    EXPECT_EQ(TakeGroups(), c.expected);
  }
}

// Only a stream that is not running takes a new packet size, and its next run begins with a flush.
TEST_P(TransportStream, StaysAlignedWhenThePacketSizeChangesInsideAPacket) {
  const Bytes stream = Packets(0, 9);
  const std::span head = std::span(stream).first(3 * kPacketSize + 100);
  const std::span tail = std::span(stream).subspan(head.size());
  m_rig.Put(head);
  Reconfigure(600, 3);
  m_rig.Play({{ToBytes(tail), 0}});
  // Packets 0 to 2 and the start of packet 3 are discarded with the change. The 88 bytes of packet
  // 3 that still arrive contain no 0x47 and are skipped, so the groups begin with packet 4.
  EXPECT_THAT(TakeGroups(), ElementsAre(Packets(4, 7), Packets(7, 9)));
}

TEST_P(TransportStream, SendsOnlyWholePacketsWhileAnotherThreadReconfigures) {
  Reconfigure(20'000, 100);
  std::atomic<bool> bDone = false;
  std::thread settings([&] {
    // Calls SetConfig directly instead of Configure, which would write the rig's own size limit
    // from this thread. That limit stays at 20,000, which covers both settings.
    for (int i = 0; !bDone; ++i) m_rig->SetConfig(i % 2 ? Config(200, 1) : Config(20'000, 100));
  });
  const std::vector<ClipSample> samples = Recut({{Packets(0, 250), 0}}, Cut::kAtRandom);
  for (int i = 0; i < 50; ++i) m_rig.Play(samples);
  bDone = true;
  // The thread uses the rig and bDone, so it has to end before the results are read and before
  // either goes away.
  settings.join();

  const Bytes sent = Join(TakeGroups());
  ASSERT_THAT(sent, testing::Not(IsEmpty()));
  ASSERT_EQ(sent.size() % kPacketSize, 0u);
  for (std::span<const BYTE> rest = sent; !rest.empty(); rest = rest.subspan(kPacketSize)) {
    // Packets may be missing, since a new size discards those that wait. What was sent must still
    // consist of whole packets, each filled with a single number.
    ASSERT_EQ(ToBytes(rest.first(kPacketSize)), Packets(rest[1], rest[1] + 1));
  }
}

}  // namespace
