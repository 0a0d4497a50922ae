#include <gmock/gmock.h>

#include <regex>

#include "engine/ModuleRig.h"
#include "engine/QelTcpSender.h"
#include "support/Sockets.h"

namespace Qelcaster {
namespace {

using namespace Support;

constexpr WORD kPort = 23'100;

class TcpSender : public testing::Test {
 protected:
  void SetUp() override {
    m_sender.SetConfig(ToLoopback(QelTransport::kTcp, kPort));
    ASSERT_EQ(m_sender.Run(0), S_OK);
  }

  bool HasClients(int nCount) {
    return GetStatus(m_sender) == "Count of client connections: " + std::to_string(nCount);
  }

  CQelTcpSender m_sender;
};

TEST_F(TcpSender, SendsTheHeaderAndThenTheStreamFromTheNextPacketOn) {
  EXPECT_EQ(Put(m_sender, {1}), S_OK);
  TcpClient client(kPort);
  const Bytes header = client.Receive(kTcpHeaderSize);
  ASSERT_EQ(header.size(), kTcpHeaderSize);
  const std::regex expected(
      "HTTP/1.1 200 OK\nServer: Brenlik Qelcaster\nContent-type: video/mpeg\n"
      "Content-Transfer-Encoding: binary\n"
      "Last-Modified: (\\w{3},\\d\\d \\w{3}   (0[1-9]|1[012]):\\d\\d:\\d\\d) GMT\n"
      "Accept-Ranges: bytes\nDate: \\1 GMT\n\n");
  const std::string text(header.begin(), header.end() - 1);
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  EXPECT_EQ(header.back(), 0);

  Put(m_sender, {2, 3});
  EXPECT_EQ(client.Receive(2), (Bytes{2, 3}));
}

TEST_F(TcpSender, ForgetsAClientThatHasGone) {
  std::optional<TcpClient> leaving(kPort);
  const TcpClient staying(kPort);
  ASSERT_TRUE(WaitUntil([&] { return HasClients(2); }));
  leaving.reset();
  EXPECT_TRUE(WaitUntil([&] { return Put(m_sender, {1}) == S_OK && HasClients(1); }));
}

TEST_F(TcpSender, DeliversItsLastPacketBeforeItClosesAndListensAgainAtTheNextRun) {
  for (int nRun = 0; nRun < 2; ++nRun) {
    TcpClient client(kPort);
    send(client.Get(), "GET / HTTP/1.0\r\n\r\n", 18, 0);
    ASSERT_TRUE(WaitUntil([&] { return HasClients(1); }));
    Put(m_sender, Bytes(100));
    m_sender.Stop();

    EXPECT_TRUE(HasClients(0));
    EXPECT_EQ(client.Receive(1000).size(), kTcpHeaderSize + 100);
    EXPECT_THROW(TcpClient{kPort}, std::runtime_error);
    ASSERT_EQ(m_sender.Run(0), S_OK);
  }
}

TEST_F(TcpSender, AClientThatStopsReadingLosesWholePacketsAndHarmsNoOther) {
  constexpr std::size_t kPacketSize = 50'001;
  constexpr BYTE kPackets = 240;  // Far more than the queue and the system's buffers hold.
  TcpClient slow(kPort, 4096);
  const TcpClient deaf(kPort, 4096);
  TcpClient healthy(kPort);
  ASSERT_TRUE(WaitUntil([&] { return HasClients(3); }));

  healthy.Receive(kTcpHeaderSize);
  for (BYTE number = 1; number <= kPackets; ++number) {
    const Bytes packet(kPacketSize, number);
    Put(m_sender, packet);
    ASSERT_EQ(healthy.Receive(kPacketSize), packet);
  }
  EXPECT_TRUE(HasClients(3));

  EXPECT_EQ(slow.Receive(kTcpHeaderSize).front(), 'H');
  int nReceived = 0;
  for (BYTE last = 0; last != kPackets; ++nReceived) {
    const Bytes packet = slow.Receive(kPacketSize);
    ASSERT_FALSE(packet.empty());
    ASSERT_GT(packet.front(), last);
    last = packet.front();
    ASSERT_EQ(packet, Bytes(kPacketSize, last));
  }
  EXPECT_LT(nReceived, kPackets);
  EXPECT_EQ(m_sender.Stop(), S_OK) << "with one client still stalled";
}

TEST_F(TcpSender, SaysWhenItCannotListen) {
  CQelRenderConfig config = ToLoopback(QelTransport::kTcp, kPort);
  std::strcpy(config.szInterface, "192.0.2.1");
  m_sender.SetConfig(config);
  m_sender.Pause();
  EXPECT_EQ(m_sender.Run(0), E_FAIL);
  EXPECT_EQ(GetErrorText(m_sender), "Can not bind socket.");
}

}  // namespace
}  // namespace Qelcaster
