#include <gmock/gmock.h>

#include <algorithm>
#include <list>
#include <memory>
#include <regex>
#include <thread>

#include "engine/ModuleRig.h"
#include "engine/QelTcpSender.h"
#include "support/Process.h"
#include "support/Sockets.h"

namespace Qelcaster {
namespace {

using namespace Support;

constexpr WORD kPort = 23'100;

// The most clients that a sender serves at once.
constexpr int kMaxClients = 100;
// What a client that reads nothing has the system hold for it.
constexpr int kSmallReceiveBuffer = 4096;

class TcpSender : public testing::Test {
 protected:
  void SetUp() override {
    m_sender.SetConfig(ToLoopback(QelTransport::kTcp, kPort));
    ASSERT_EQ(m_sender.Run(0), S_OK);
  }

  bool HasClients(int nCount) {
    return GetStatus(m_sender) == "Count of client connections: " + std::to_string(nCount);
  }

  // Clients that read nothing, once the sender counts them.
  void Connect(std::list<TcpClient>& clients, int nCount) {
    const int nBefore = static_cast<int>(clients.size());
    for (int i = 0; i < nCount; ++i) clients.emplace_back(kPort, kSmallReceiveBuffer);
    ASSERT_TRUE(WaitUntil([&] { return HasClients(nBefore + nCount); }));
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

TEST_F(TcpSender, AClientThatFallsBehindByLessThanAMegabyteLosesNothing) {
  constexpr std::size_t kPacketSize = 50'000;
  constexpr BYTE kPackets = 19;
  std::list<TcpClient> clients;
  Connect(clients, 1);
  for (BYTE number = 1; number <= kPackets; ++number) Put(m_sender, Bytes(kPacketSize, number));

  TcpClient& client = clients.front();
  EXPECT_EQ(client.Receive(kTcpHeaderSize).size(), kTcpHeaderSize);
  for (BYTE number = 1; number <= kPackets; ++number) {
    ASSERT_EQ(client.Receive(kPacketSize), Bytes(kPacketSize, number));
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

// Numbered packets at a steady rate, far below what the queue of a client that reads would need
// to overflow, from a thread of its own, until the number given.
class Feeder {
 public:
  static constexpr std::size_t kPacketSize = 7 * 188;
  static constexpr DWORD kPacketsPerSecond = 400;

  explicit Feeder(IQelStream& sender) : m_thread([this, &sender] { Feed(sender); }) {}
  ~Feeder() {
    m_nLast = 0;
    m_thread.join();
  }

  DWORD GetSent() const { return m_nSent; }
  void StopAt(DWORD nLast) { m_nLast = nLast; }

 private:
  void Feed(IQelStream& sender) {
    const ULONGLONG ullStart = GetTickCount64();
    while (m_nSent < m_nLast) {
      const ULONGLONG ullDue = (GetTickCount64() - ullStart) * kPacketsPerSecond / 1000;
      for (; m_nSent < std::min<ULONGLONG>(ullDue, m_nLast); ++m_nSent) {
        Bytes packet(kPacketSize);
        std::memcpy(packet.data(), &m_nSent, sizeof(DWORD));
        Put(sender, packet);
      }
      Sleep(1);
    }
  }

  std::atomic<DWORD> m_nSent = 0;
  std::atomic<DWORD> m_nLast = MAXDWORD;
  std::thread m_thread;
};

// Reads all it is sent, as fast as it can, on a thread of its own. Counts the numbered packets
// and the gaps between them.
class Reader {
 public:
  Reader() : m_thread([this] { Read(); }) {}
  // Once the sender has closed the connection.
  ~Reader() { m_thread.join(); }

  DWORD GetNext() const { return m_nNext; }
  int GetGaps() const { return m_nGaps; }

 private:
  void Read() {
    if (m_client.Receive(kTcpHeaderSize).size() != kTcpHeaderSize) return;
    for (Bytes packet;
         (packet = m_client.Receive(Feeder::kPacketSize)).size() == Feeder::kPacketSize;) {
      DWORD nNumber = 0;
      std::memcpy(&nNumber, packet.data(), sizeof(DWORD));
      if (m_bStarted && nNumber != m_nNext) ++m_nGaps;
      m_bStarted = true;
      m_nNext = nNumber + 1;
    }
  }

  TcpClient m_client{kPort};
  bool m_bStarted = false;
  std::atomic<DWORD> m_nNext = 0;
  std::atomic<int> m_nGaps = 0;
  std::thread m_thread;
};

TEST_F(TcpSender, AClientThatReadsLosesNothingWhileOthersStallAndConnect) {
  std::list<TcpClient> stalled;
  Connect(stalled, 10);
  Feeder feeder(m_sender);
  Reader reader;
  std::list<Reader> later;
  const std::shared_ptr<void> closeConnections(nullptr, [this](void*) { m_sender.Stop(); });
  ASSERT_TRUE(WaitUntil([&] { return reader.GetNext() > 0; }));

  later.resize(20);
  ASSERT_TRUE(WaitUntil([&] { return HasClients(31); }));
  ASSERT_TRUE(WaitUntil(
      [&] { return std::ranges::all_of(later, [](const Reader& r) { return r.GetNext() > 0; }); }));
  const DWORD nLast = feeder.GetSent() + Feeder::kPacketsPerSecond;
  feeder.StopAt(nLast);
  EXPECT_TRUE(WaitUntil([&] { return reader.GetNext() == nLast; })) << reader.GetNext();
  EXPECT_EQ(reader.GetGaps(), 0);
}

// Under Wine a thread's whole stack is committed when it starts.
std::size_t MeasureThreadCost() {
  constexpr int kThreads = 20;
  const WinTools::syncObjects::CEventObj end(WinTools::syncObjects::EventReset::kManual);
  const std::size_t before = CountPrivateBytes();
  std::list<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&] { end.Wait(); });
  const std::size_t cost = (CountPrivateBytes() - before) / kThreads;
  SetEvent(end.Get());
  for (std::thread& thread : threads) thread.join();
  return cost;
}

TEST_F(TcpSender, ManyClientsThatReadNothingCostLittleMemoryBesidesTheirThreads) {
  // A full queue would be a megabyte.
  constexpr std::size_t kMaxBytesPerClient = 256 * 1024;
  const std::size_t threadCost = MeasureThreadCost();
  std::list<TcpClient> clients;
  Connect(clients, 1);
  const std::size_t before = CountPrivateBytes();
  Connect(clients, kMaxClients - 1);
  Put(m_sender, Bytes(1000));
  const std::size_t cost = (CountPrivateBytes() - before) / (kMaxClients - 1);
  EXPECT_LT(cost, threadCost + kMaxBytesPerClient) << "a thread costs " << threadCost;
}

TEST_F(TcpSender, ClosesAConnectionBeyondItsLimitAndServesTheOthersWhole) {
  std::list<TcpClient> clients;
  Connect(clients, kMaxClients);
  TcpClient refused(kPort);
  EXPECT_EQ(refused.Receive(1), Bytes());

  const Bytes packets[] = {Bytes(1000, 1), Bytes(60'000, 2), Bytes(1, 3)};
  for (const Bytes& packet : packets) Put(m_sender, packet);
  EXPECT_TRUE(HasClients(kMaxClients));
  for (TcpClient& client : clients) {
    ASSERT_EQ(client.Receive(kTcpHeaderSize).size(), kTcpHeaderSize);
    for (const Bytes& packet : packets) ASSERT_EQ(client.Receive(packet.size()), packet);
  }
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
