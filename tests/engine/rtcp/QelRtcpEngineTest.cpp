/*
 * Runs the RTCP engine against loopback receivers and checks the compound packets that arrive.
 * Each test adds sources, lets the engine send regular reports or a farewell, and has Report take
 * the bytes apart for comparison. The fixture's receiver sits one port above the general port;
 * tests that need separate video or audio destinations open further receivers, and the TCP test
 * connects a client instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineLibrary.h"
#include "engine/rtcp/QelRtcpEngine.h"
#include "support/Sockets.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster::rtcp {
namespace {

using Support::Bytes;
using Support::UdpReceiver;
using testing::ElementsAre;
using testing::IsEmpty;
using WinTools::LoadBigEndian;

constexpr int kSr = 200;
constexpr int kSdes = 202;
constexpr int kBye = 203;

// A compound packet, taken apart by its length fields as in RFC 3550, A.2.
struct Report {
  // The length field counts 32-bit words less one, so a sender report with 6 there spans 4 * (6 +
  // 1) = 28 bytes. The walk must end exactly at the end of the data. Empty input passes here and
  // leaves the type list empty, so callers have to compare the types.
  explicit Report(const Bytes& bytes) {
    std::size_t offset = 0;
    while (offset + 8 <= bytes.size()) {
      const BYTE* p = &bytes[offset];
      if (types.empty()) dwSsrc = LoadBigEndian<4>(p + 4);
      EXPECT_EQ(LoadBigEndian<4>(p + 4), dwSsrc);
      types.push_back(p[1]);
      // The packet count follows the header (4 bytes), the SSRC (4), the NTP time (8) and the RTP
      // time (4).
      if (p[1] == kSr) dwPackets = LoadBigEndian<4>(p + 20);
      if (p[1] == kSdes) cname.assign(p + 10, p + 10 + p[9]);
      offset += 4 * (LoadBigEndian<2>(p + 2) + 1);
    }
    EXPECT_EQ(offset, bytes.size());
  }

  std::vector<int> types;
  DWORD dwSsrc = 0;
  DWORD dwPackets = 0;
  std::string cname;
};

Report ReceiveReport(UdpReceiver& receiver) { return Report(receiver.Receive().value_or(Bytes())); }

QelStreamDescr Stream(DWORD dwSsrc, QelStreamType type = QelStreamType::kMpeg2Transport) {
  return {.type = type, .dwStreamId = dwSsrc};
}

class RtcpEngine : public testing::Test {
 protected:
  // Reports go to the configured port plus one, so the configuration names the port below the
  // receiver's.
  RtcpEngine() { m_config.wPort = m_receiver.GetPort() - 1; }

  const CEngineLibraryUse m_library;
  UdpReceiver m_receiver;
  qelcaster_config m_config{.szAddress = "127.0.0.1"};
};

TEST_F(RtcpEngine, EachSourceSaysByeAtItsOwnPortPlusOne) {
  UdpReceiver video;
  UdpReceiver audio;
  m_config.wVideoPort = video.GetPort() - 1;
  QelRtcpEngine engine(m_config);
  const auto systemSource = engine.AddSource(Stream(1));
  const auto videoSource = engine.AddSource(Stream(2, QelStreamType::kH264));
  engine.RemoveSource(engine.AddSource(Stream(99)));

  // Only the sources still to come take a new configuration.
  m_config.wVideoPort = m_config.wAudioPort = audio.GetPort() - 1;
  engine.SetConfig(m_config);
  engine.AddSource(Stream(3, QelStreamType::kAac));

  // The video source is listed twice and so counts two packets, while source 3 stays at none. The
  // null source must leave these counts alone.
  for (const auto source : {systemSource, videoSource, videoSource, IQelRtcpControl::Source()}) {
    engine.UpdateStats(source, {112, 100, 0, 0});
  }
  engine.RemoveSource(nullptr);
  ASSERT_EQ(engine.Start(), S_OK);
  engine.StopAndSendBye();
  // A second call must send nothing more, which Drain checks below.
  engine.StopAndSendBye();

  char szHost[MAX_PATH];
  ASSERT_EQ(gethostname(szHost, sizeof(szHost)), 0);
  const struct {
    UdpReceiver& receiver;
    DWORD dwSsrc;
    DWORD dwPackets;
  } sources[] = {{m_receiver, 1, 1}, {video, 2, 2}, {audio, 3, 0}};
  for (const auto& source : sources) {
    Report report = ReceiveReport(source.receiver);
    // On a machine that stalls, a regular report may have come first.
    while (report.types.size() == 2) report = ReceiveReport(source.receiver);
    EXPECT_THAT(report.types, ElementsAre(kSr, kSdes, kBye));
    EXPECT_EQ(report.dwSsrc, source.dwSsrc);
    EXPECT_EQ(report.dwPackets, source.dwPackets);
    EXPECT_EQ(report.cname, szHost);
    EXPECT_THAT(source.receiver.Drain(), IsEmpty());
  }
}

// A first report takes 1.03 to 3.08 seconds. With this many sources, some would come sooner if
// their intervals were counted from any earlier moment.
TEST_F(RtcpEngine, IntervalsCountFromTheStartOrFromTheSourcesArrival) {
  constexpr DWORD kMany = 20;
  m_config.dwMaxRtcpBitrate = 100'000;
  UdpReceiver late;
  m_config.wVideoPort = late.GetPort() - 1;

  QelRtcpEngine running(m_config);
  QelRtcpEngine paused(m_config);
  running.AddSource(Stream(1));
  for (DWORD i = 0; i < kMany; ++i) paused.AddSource(Stream(100 + i, QelStreamType::kH264));
  ASSERT_EQ(running.Start(), S_OK);
  EXPECT_THAT(ReceiveReport(m_receiver).types, ElementsAre(kSr, kSdes));

  // Taken before the new sources arrive and before the paused engine starts, so the measured time
  // cannot come out too short. The limit of 1000 ms leaves room below 1.03 seconds for the coarse
  // tick count.
  const ULONGLONG ullArrival = GetTickCount64();
  ASSERT_EQ(paused.Start(), S_OK);
  for (DWORD i = 0; i < kMany; ++i) running.AddSource(Stream(200 + i, QelStreamType::kH264));
  // Integer division tells the engines apart: SSRCs 100 to 119 give 1, 200 to 219 give 2, and a
  // report that did not come gives 0. The loop reads on until the other engine has been heard too.
  const DWORD dwFirstEngine = ReceiveReport(late).dwSsrc / 100;
  EXPECT_GE(GetTickCount64() - ullArrival, 1000u);
  for (DWORD dwEngine = dwFirstEngine; dwEngine == dwFirstEngine;) {
    dwEngine = ReceiveReport(late).dwSsrc / 100;
    ASSERT_NE(dwEngine, 0u) << "one of the engines does not report";
  }

  // A pause sends no BYE, and the source that has reported has its next report pending.
  running.Stop();
  const std::vector<Bytes> further = m_receiver.Drain();
  EXPECT_LE(further.size(), (GetTickCount64() - ullArrival) / 2000 + 1);
  for (const Bytes& bytes : further) EXPECT_THAT(Report(bytes).types, ElementsAre(kSr, kSdes));
  running.StopAndSendBye();
  EXPECT_THAT(ReceiveReport(m_receiver).types, ElementsAre(kSr, kSdes, kBye));
}

TEST_F(RtcpEngine, OverTcpASourceCanComeBackOnThePortItHasJustLeft) {
  constexpr std::size_t kResponseHeaderSize = 197;
  m_config.transport = QelTransport::kRtpOverTcp;
  m_config.wPort = 15'200;
  QelRtcpEngine engine(m_config);

  // The engine is not started in this test: AddSource alone has to open the port, and
  // StopAndSendBye has to send all the same. Reading the response header first leaves the RTCP
  // bytes for Report.
  for (const DWORD dwSsrc : {1, 2, 3}) {
    const auto source = engine.AddSource(Stream(dwSsrc));
    Support::TcpClient client(15'201);
    ASSERT_EQ(client.Receive(kResponseHeaderSize).size(), kResponseHeaderSize);
    engine.StopAndSendBye();
    engine.RemoveSource(source);

    const Report report(client.Receive(4096));
    EXPECT_THAT(report.types, ElementsAre(kSr, kSdes, kBye));
    EXPECT_EQ(report.dwSsrc, dwSsrc);
  }
}

}  // namespace
}  // namespace Qelcaster::rtcp
