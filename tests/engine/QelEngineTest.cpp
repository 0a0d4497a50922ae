#include <gmock/gmock.h>

#include <functional>
#include <list>
#include <thread>

#include "engine/ModuleRig.h"
#include "engine/QelEngine.h"
#include "engine/parsers/mpeg4/CodeTables.h"
#include "support/Clip.h"
#include "support/Process.h"
#include "support/RtpPacket.h"
#include "support/Sockets.h"

namespace Qelcaster {
namespace {

using namespace Support;
using testing::HasSubstr;
using testing::Not;

constexpr WORD kPort = 23'200;
constexpr WORD kSapPort = 23'210;
constexpr char kGroup[] = "239.1.2.3";

constexpr std::size_t kRtpHeaderSize = 12;
constexpr std::size_t kPackSize = 2048;  // Of the program stream.

// RFC 3550, 12.1, and the first byte of a message of RFC 2974.
constexpr int kSenderReport = 200;
constexpr int kSourceDescription = 202;
constexpr int kGoodbye = 203;
constexpr BYTE kAnnouncement = 0x20;
constexpr BYTE kDeletion = 0x24;

std::vector<int> GetRtcpTypes(const Bytes& compound) {
  std::vector<int> types;
  for (std::size_t i = 0; i + 4 <= compound.size(); i += 4 + 4 * compound[i + 3]) {
    types.push_back(compound[i + 1]);
  }
  return types;
}

// Runs a step over and over on another thread for as long as it exists.
std::jthread Repeat(std::function<void()> step) {
  return std::jthread([step](std::stop_token stop) {
    while (!stop.stop_requested()) step();
  });
}

class Engine : public testing::Test {
 protected:
  IQelBaseModule& AddStream(QelStreamType type = QelStreamType::kMpeg2Program) {
    EXPECT_EQ(m_engine.PutConfig(m_config), S_OK);
    IQelBaseModule* pPipe = m_engine.AddMediaStream({.type = type, .dwStreamId = ++m_dwStreamId});
    if (!pPipe) throw std::runtime_error(m_engine.GetLastError());
    return *pPipe;
  }

  IQelBaseModule& RunStream(QelStreamType type = QelStreamType::kMpeg2Program) {
    IQelBaseModule& pipe = AddStream(type);
    if (FAILED(m_engine.RunEngine())) throw std::runtime_error(m_engine.GetInfo());
    return pipe;
  }

  // At a constant rate on a clock that stands, where every sample is held.
  IQelBaseModule& RunHoldingSamples() {
    m_config.bSendRateUncontrolled = false;
    m_config.bUseSyncPoint = false;
    IQelBaseModule& pipe = RunStream();
    m_engine.SetClock(&m_clock);
    return pipe;
  }

  CQelRenderConfig m_config = ToLoopback(QelTransport::kUdp, kPort);
  DWORD m_dwStreamId = 0;
  StandingClock m_clock;
  CQelEngine m_engine;
};

TEST(CreateEngine, CarriesAProgramStreamOverUdpByteForByte) {
  const Bytes file = Clip::Load("program.vob").file;
  for (const QelTransport transport : {QelTransport::kUdp, QelTransport::kRtpOverUdp}) {
    for (const bool bMulticast : {false, true}) {
      UdpReceiver receiver(kPort, bMulticast ? kGroup : nullptr);
      CQelRenderConfig config = ToLoopback(transport, kPort);
      if (bMulticast) std::strcpy(config.szAddress, kGroup);
      const EnginePtr pEngine = CreateEngine(config);
      IQelBaseModule* pPipe = pEngine->AddMediaStream({.type = QelStreamType::kMpeg2Program});
      ASSERT_EQ(pEngine->RunEngine(), S_OK);

      // In portions that any system's receive buffer holds.
      Bytes received;
      for (std::size_t sent = 0; sent < file.size();) {
        const std::size_t size = std::min(16 * kPackSize, file.size() - sent);
        pPipe->PutData(&file[sent], static_cast<DWORD>(size), 0);
        for (sent += size; received.size() < sent;) {
          const Bytes datagram = receiver.Receive().value();
          Append(received,
                 transport == QelTransport::kUdp ? datagram : RtpPacket::Parse(datagram).payload);
        }
      }
      EXPECT_TRUE(received == file);
    }
  }
}

TEST(CreateEngine, CarriesAProgramStreamToSeveralTcpClientsByteForByte) {
  const Bytes file = Clip::Load("program.vob").file;
  for (const QelTransport transport : {QelTransport::kTcp, QelTransport::kRtpOverTcp}) {
    CQelRenderConfig config = ToLoopback(transport, kPort);
    config.wMaxPacketSize = 4000;
    const EnginePtr pEngine = CreateEngine(config);
    IQelBaseModule* pPipe = pEngine->AddMediaStream({.type = QelStreamType::kMpeg2Program});
    ASSERT_EQ(pEngine->RunEngine(), S_OK);
    std::list<TcpClient> clients;
    for (int i = 0; i < 3; ++i) clients.emplace_back(kPort).Receive(kTcpHeaderSize);
    EXPECT_THAT(pEngine->GetInfo(), HasSubstr("Count of client connections: 3"));

    for (std::size_t i = 0; i < file.size(); i += kPackSize) pPipe->PutData(&file[i], kPackSize, 0);
    for (TcpClient& client : clients) {
      Bytes received;
      for (std::size_t i = 0; i < file.size(); i += kPackSize) {
        Append(received,
               transport == QelTransport::kTcp
                   ? client.Receive(kPackSize)
                   : RtpPacket::Parse(client.Receive(kRtpHeaderSize + kPackSize)).payload);
      }
      EXPECT_TRUE(received == file);
    }
  }
}

TEST(CreateEngine, TheLibraryLastsUntilTheLastEngineIsReleased) {
  EnginePtr pFirst = CreateEngine(CQelRenderConfig());
  EnginePtr pSecond = CreateEngine(CQelRenderConfig());
  pFirst.reset();
  EXPECT_FALSE(GetDmvLengthTable().empty());
  EXPECT_NE(pSecond->AddMediaStream({}), nullptr);
  pSecond.reset();
  EXPECT_TRUE(GetDmvLengthTable().empty());
  EXPECT_FALSE(CQelModuleFactory::GetInstance().GetSender(QelTransport::kUdp));
}

TEST(CreateEngine, AnEngineLeavesNoHandleAndNoThreadBehind) {
  const auto useEngine = [](QelTransport transport) {
    CQelRenderConfig config = ToLoopback(transport, kPort);
    config.bSendAnnounces = config.bEnableRtcp = true;
    const EnginePtr pEngine = CreateEngine(config);
    IQelBaseModule* pPipe = pEngine->AddMediaStream({});
    ASSERT_EQ(pEngine->RunEngine(), S_OK);
    if (transport == QelTransport::kRtpOverTcp) TcpClient(kPort).Receive(kTcpHeaderSize);
    Put(*pPipe, Bytes(5000));
  };
  const auto countAfterRounds = [&](int nRounds) {
    for (int i = 0; i < nRounds; ++i) {
      useEngine(QelTransport::kRtpOverUdp);
      useEngine(QelTransport::kRtpOverTcp);
    }
    return std::pair(CountHandles(), CountThreads());
  };
  const auto warm = countAfterRounds(1);
  EXPECT_EQ(countAfterRounds(5), warm);
}

TEST_F(Engine, SendsWhatThePacketizerHoldsAtTheEndOfTheStream) {
  UdpReceiver receiver(kPort);
  IQelBaseModule& pipe = RunStream(QelStreamType::kMpeg2Transport);
  Bytes stream = Clip::Load("transport.ts").file;
  stream.resize(10 * 188);
  Put(pipe, stream);
  EXPECT_EQ(pipe.EndOfStream(), S_OK);
  EXPECT_EQ(Join(receiver.ReceiveBytes(stream.size())), stream);
}

TEST_F(Engine, RefusesAStreamThatNoPacketizerServes) {
  m_engine.PutConfig(m_config);
  EXPECT_EQ(m_engine.AddMediaStream({.type = QelStreamType::kH264}), nullptr);
  EXPECT_EQ(m_engine.GetLastError(), "Can not find packetizer.");
  EXPECT_EQ(m_engine.GetInfo(), "");
}

TEST_F(Engine, ARefusedConfigurationGivesItsTextAndTheStreamGoesOn) {
  const struct {
    void (*change)(qelcaster_config&);
    const char* szText;
  } cases[] = {
      {[](auto& c) { c.wMaxPacketSize = 31; }, "Max packet size can not be less than 32."},
      {[](auto& c) { c.wMaxPacketSize = 99; }, "Can not change max packet size in running state."},
      {[](auto& c) { c.dwBufferSize = 9999; }, "Can not change buffer size in running state."},
      {[](auto& c) { c.transport = QelTransport::kTcp; }, "OK."},
  };
  UdpReceiver receiver(kPort);
  m_config.transport = QelTransport::kRtpOverUdp;
  IQelBaseModule& pipe = RunStream();
  const std::string description = m_engine.GetSdpMessage();

  WORD wSequenceNumber = 0;
  for (const auto& c : cases) {
    CQelRenderConfig refused = m_config;
    c.change(refused);
    EXPECT_EQ(m_engine.PutConfig(refused), E_FAIL);
    EXPECT_EQ(m_engine.GetLastError(), c.szText);
    EXPECT_TRUE(m_engine.GetConfig() == m_config);
    EXPECT_EQ(m_engine.GetSdpMessage(), description);

    Put(pipe, Bytes(1000));
    const RtpPacket packet = RtpPacket::Parse(receiver.Receive().value());
    EXPECT_EQ(packet.payload, Bytes(1000));
    EXPECT_EQ(packet.wSequenceNumber, wSequenceNumber++);
  }
}

TEST_F(Engine, ARefusalByTheSecondStreamPutsTheFirstBack) {
  m_config.transport = QelTransport::kRtpOverUdp;
  AddStream();
  AddStream(QelStreamType::kAac);
  m_config.transport = QelTransport::kTcp;
  EXPECT_EQ(m_engine.PutConfig(m_config), E_FAIL);
  EXPECT_EQ(m_engine.GetLastError(), "Can not find packetizer.");
  EXPECT_THAT(m_engine.GetInfo(), Not(HasSubstr("client connections")));
}

TEST_F(Engine, ReportsToThePortPlusOneAndSaysGoodbyeAtTheStop) {
  UdpReceiver reports(kPort + 1);
  m_config.transport = QelTransport::kRtpOverUdp;
  m_config.bEnableRtcp = true;
  Put(RunStream(), Bytes(1000));
  EXPECT_EQ(GetRtcpTypes(reports.Receive().value()),
            (std::vector{kSenderReport, kSourceDescription}));

  m_engine.PauseEngine();
  for (const Bytes& report : reports.Drain()) EXPECT_NE(GetRtcpTypes(report).back(), kGoodbye);
  m_engine.StopEngine();
  EXPECT_EQ(GetRtcpTypes(reports.Receive().value()),
            (std::vector{kSenderReport, kSourceDescription, kGoodbye}));
}

TEST_F(Engine, SaysGoodbyeOverTcpAlsoWhenRtcpHasBeenSwitchedOffMeanwhile) {
  m_config.transport = QelTransport::kRtpOverTcp;
  m_config.bEnableRtcp = true;
  RunStream();
  TcpClient reports(kPort + 1);
  reports.Receive(kTcpHeaderSize);
  m_config.bEnableRtcp = false;
  ASSERT_EQ(m_engine.PutConfig(m_config), S_OK);
  m_engine.StopEngine();
  EXPECT_THAT(GetRtcpTypes(reports.Receive(10'000)), testing::Contains(kGoodbye));
}

TEST_F(Engine, AnnouncesTheSessionAsItIsWhileRunningAndWithdrawsIt) {
  UdpReceiver listener(kSapPort, m_config.szSapAddress);
  const auto receiveNext = [&](BYTE type) {
    Bytes message = listener.Receive().value();
    while (message.front() != type) message = listener.Receive().value();
    return std::string(reinterpret_cast<const char*>(&message[8]));
  };
  std::strcpy(m_config.szAddress, kGroup);
  m_config.transport = QelTransport::kRtpOverUdp;
  m_config.wSapPort = kSapPort;
  m_config.bSendAnnounces = true;
  AddStream();
  IQelBaseModule& second = RunStream(QelStreamType::kMpeg2Transport);

  const std::string ofBoth = m_engine.GetSdpMessage();
  EXPECT_THAT(ofBoth, HasSubstr("RTP/AVP 33"));
  EXPECT_EQ(receiveNext(kAnnouncement), ofBoth);

  m_engine.RemoveMediaStream(&second);
  const std::string ofFirst = m_engine.GetSdpMessage();
  EXPECT_THAT(ofFirst, Not(HasSubstr("RTP/AVP 33")));
  EXPECT_EQ(receiveNext(kDeletion), ofBoth);
  EXPECT_EQ(receiveNext(kAnnouncement), ofFirst);

  m_engine.StopEngine();
  EXPECT_EQ(receiveNext(kDeletion), ofFirst);
}

TEST_F(Engine, StreamsStayInTheirGroupWhenTheTransportChanges) {
  m_config.bSynchronization = true;
  IQelBaseModule& pipe = AddStream();
  m_config.transport = QelTransport::kRtpOverUdp;
  ASSERT_EQ(m_engine.PutConfig(m_config), S_OK);
  ASSERT_EQ(m_engine.RunEngine(), S_OK);
  Put(pipe, {1});
  // A stream that has found itself alone in its group shows no delta.
  EXPECT_TRUE(
      WaitUntil([&] { return m_engine.GetInfo().find("Time delta") == std::string::npos; }));
}

TEST_F(Engine, AHeldSampleHoldsUpNeitherStatusNorCommitNorStop) {
  IQelBaseModule& pipe = RunHoldingSamples();
  auto held = PutLater(pipe, Bytes(1000));
  EXPECT_TRUE(m_clock.advices.WaitFor(1));

  VARIANT value{};
  EXPECT_EQ(m_engine.GetStatValue(kStatBitrate, &value), S_OK);
  EXPECT_EQ(m_engine.GetStatValue(7, &value), S_FALSE);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_THAT(m_engine.GetInfo(), HasSubstr("OK."));
  EXPECT_EQ(m_engine.PutConfig(m_config), S_OK);
  EXPECT_EQ(m_engine.PauseEngine(), S_OK);
  EXPECT_TRUE(IsHeld(held));

  m_engine.StopEngine();
  EXPECT_EQ(m_clock.nCancelled, 1);
  EXPECT_EQ(Put(pipe, Bytes(1000)), S_OK);
}

TEST_F(Engine, RunningAgainLetsNoFloodOfSamplesThroughUnpaced) {
  IQelBaseModule& pipe = RunHoldingSamples();
  std::atomic<int> nPassed = 0;
  std::jthread source = Repeat([&] { nPassed += SUCCEEDED(Put(pipe, {1})); });
  EXPECT_TRUE(m_clock.advices.WaitFor(1));
  m_engine.RunEngine();
  EXPECT_TRUE(m_clock.advices.WaitFor(2));
  EXPECT_EQ(nPassed, 1);
  m_engine.StopEngine();
}

TEST_F(Engine, BearsDataStatusReadsCommitsConnectionsAndStateChangesAtOnce) {
  m_config.dwBufferSize = 20'000;
  m_config.bSynchronization = m_config.bSendAnnounces = m_config.bEnableRtcp = true;
  IQelBaseModule& pipe = AddStream();
  std::atomic<int> nAccepted = 0;
  std::atomic<int> nRuns = 0;
  {
    const std::jthread threads[] = {
        Repeat([&] { Put(pipe, Bytes(30'000)); }),
        Repeat([&] {
          VARIANT value{};
          EXPECT_THAT(m_engine.GetInfo(), testing::StartsWith("MPEG2 Program stream: "));
          EXPECT_THAT(m_engine.GetSdpMessage(), testing::StartsWith("v=0"));
          EXPECT_EQ(m_engine.GetStatValue(kStatBufferUsage, &value), S_OK);
        }),
        Repeat([&, config = m_config]() mutable {
          config.transport = static_cast<QelTransport>(nAccepted % 4);
          config.timeSource = static_cast<QelTimeSource>(nAccepted % 3);
          nAccepted += m_engine.PutConfig(config) == S_OK;
          Sleep(1);
        }),
        Repeat([&] {
          m_engine.RemoveMediaStream(m_engine.AddMediaStream({}));
          Sleep(1);
        }),
        Repeat([&] {
          m_engine.PauseEngine();
          nRuns += m_engine.RunEngine() == S_OK;
          Sleep(2);
          m_engine.StopEngine();
          Sleep(2);
        }),
    };
    EXPECT_TRUE(WaitUntil([&] { return nAccepted >= 8 && nRuns >= 8; }));
  }

  UdpReceiver receiver(kPort + 2);
  m_config.wPort = receiver.GetPort();
  ASSERT_EQ(m_engine.PutConfig(m_config), S_OK);
  ASSERT_EQ(m_engine.RunEngine(), S_OK);
  Put(pipe, {1});
  EXPECT_EQ(receiver.Receive(), Bytes{1});
}

}  // namespace
}  // namespace Qelcaster
