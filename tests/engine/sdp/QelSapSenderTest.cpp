/*
 * Drives the SAP sender from session data to datagrams: Put makes the text, Start begins the
 * announcements, and Terminate withdraws them. A receiver in the SAP group compares whole
 * messages, and a recording module stands in for the network sender where the address and TTL
 * matter. The last test builds a single message without any network.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/EngineLibrary.h"
#include "engine/core/QelBaseModule.h"
#include "engine/sdp/QelSapSender.h"
#include "support/Sockets.h"

namespace Qelcaster::sdp {
namespace {

using Support::Bytes;
using Support::FromHex;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kSapGroup[] = "224.2.127.254";
constexpr BYTE kAnnouncement = 0x20;
// Differs from an announcement in the bit 0x04, which is SAP's message type bit.
constexpr BYTE kDeletion = 0x24;

// Over loopback, a receiver cannot tell how a datagram was addressed or how far it could travel.
class ConfigRecorder : public CQelBaseModule {
 public:
  // Static because the factory creates the module and the test holds no pointer to it.
  static inline qelcaster_config s_config;

 private:
  HRESULT PutData(const BYTE*, DWORD, LONGLONG) override { return S_OK; }
  HRESULT ValidateConfig(const qelcaster_config&) override { return S_OK; }
  void OnChangeConfig(const qelcaster_config& config) override { s_config = config; }
};

class SapSender : public testing::Test {
 protected:
  SapSender() {
    m_config.wSapPort = m_receiver.GetPort();
    m_session.sessionId = "1";
    m_session.originAddress = "127.0.0.1";
    m_session.connectionAddress = "234.5.5.5";
  }

  HRESULT Put() { return m_sender.PutSdpData(&m_session, &m_config); }

  // Takes the sender's current text, so the message for an old description must be built before
  // the next Put. The identifier goes low byte first, and a zero byte ends the message.
  Bytes Message(BYTE type, WORD wId) {
    const std::string text = m_sender.GetSdpString();
    return Support::Join(
        {{type, 0, LOBYTE(wId), HIBYTE(wId), 127, 0, 0, 1}, Bytes(text.begin(), text.end()), {0}});
  }

  // Any announcements, then this deletion three times, then nothing.
  void ExpectWithdrawal(const Bytes& deletion) {
    std::optional<Bytes> message = m_receiver.Receive();
    while (message && message->front() == kAnnouncement) message = m_receiver.Receive();
    EXPECT_EQ(message, deletion);
    EXPECT_EQ(m_receiver.Receive(), deletion);
    EXPECT_EQ(m_receiver.Receive(), deletion);
    EXPECT_THAT(m_receiver.Drain(), IsEmpty());
  }

  const CEngineLibraryUse m_library;
  Support::UdpReceiver m_receiver{0, kSapGroup};
  // Neither the streams' transport nor their packet size has a say in announcements.
  qelcaster_config m_config = {.transport = QelTransport::kRtpOverTcp, .wMaxPacketSize = 32};
  CQelSdpData m_session;
  // Declared last and so destroyed first, while the receiver, the session and the library still
  // exist. The first test leaves it running.
  CQelSapSender m_sender;
};

TEST_F(SapSender, AnnouncesEverySecondUntilItWithdraws) {
  ASSERT_EQ(Put(), S_OK);
  EXPECT_EQ(m_sender.GetSdpString(),
            "v=0\no=- 1 0 IN IP4 127.0.0.1\ns=Unnamed\nc=IN IP4 234.5.5.5\nt=0 0\n");

  const ULONGLONG ullStart = GetTickCount64();
  ASSERT_EQ(m_sender.Start(), S_OK);
  EXPECT_EQ(m_sender.Start(), E_FAIL);
  EXPECT_EQ(m_receiver.Receive(), Message(kAnnouncement, 1));
  EXPECT_EQ(m_receiver.Receive(), Message(kAnnouncement, 1));
  // Two announcements take two intervals, so the first one also comes a second after the start.
  // The limit leaves 100 ms of tolerance.
  EXPECT_GE(GetTickCount64() - ullStart, 1900u);
  m_sender.Terminate();
  // The second call must add no further deletions to the three expected.
  m_sender.Terminate();
  ExpectWithdrawal(Message(kDeletion, 1));

  // A restart with an unchanged text goes on with the same identifier.
  ASSERT_EQ(m_sender.Start(), S_OK);
  EXPECT_EQ(m_receiver.Receive(), Message(kAnnouncement, 1));
}

TEST_F(SapSender, ANewDescriptionWithdrawsTheOldAndTakesTheNextVersionAndIdentifier) {
  ASSERT_EQ(Put(), S_OK);
  ASSERT_EQ(m_sender.Start(), S_OK);
  const Bytes oldDeletion = Message(kDeletion, 1);
  // Putting new data while the sender runs has to stop it and withdraw the old text.
  ASSERT_EQ(Put(), S_OK);
  EXPECT_FALSE(m_sender.IsRunning());
  ExpectWithdrawal(oldDeletion);

  EXPECT_THAT(m_sender.GetSdpString(), HasSubstr("o=- 1 1 "));
  ASSERT_EQ(m_sender.Start(), S_OK);
  m_sender.Terminate();
  ExpectWithdrawal(Message(kDeletion, 2));
}

TEST_F(SapSender, AnnouncesToTheSapGroupOrToTheOnlyReceiver) {
  // With the factory gone, its registered senders are gone too, so Put finds none until the
  // recorder is registered.
  CQelModuleFactory::DeleteInstance();
  EXPECT_EQ(Put(), E_OUTOFMEMORY);
  CQelModuleFactory::GetInstance().RegisterSender("Recorder", CreateModule<ConfigRecorder>,
                                                  QelTransport::kUdp);
  ASSERT_EQ(Put(), S_OK);
  EXPECT_STREQ(ConfigRecorder::s_config.szAddress, kSapGroup);
  EXPECT_STREQ(ConfigRecorder::s_config.szInterface, "127.0.0.1");
  EXPECT_EQ(ConfigRecorder::s_config.wTtl, 255);

  std::strcpy(m_config.szAddress, "192.168.1.20");
  ASSERT_EQ(Put(), S_OK);
  EXPECT_STREQ(ConfigRecorder::s_config.szAddress, "192.168.1.20");
}

TEST_F(SapSender, AFailureKeepsTheTextButUsesUpNoVersion) {
  EXPECT_EQ(m_sender.PutSdpData(nullptr, &m_config), E_POINTER);
  EXPECT_EQ(m_sender.PutSdpData(&m_session, nullptr), E_POINTER);
  ASSERT_EQ(Put(), S_OK);

  const qelcaster_config nowhere = {.szAddress = ""};
  EXPECT_EQ(m_sender.PutSdpData(&m_session, &nowhere), E_FAIL);
  // The text for the failed call is still made and readable, with version 1 after the 0 of the
  // first call.
  EXPECT_THAT(m_sender.GetSdpString(), HasSubstr("o=- 1 1 "));
  ASSERT_EQ(m_sender.Start(), S_OK);
  m_sender.Terminate();
  EXPECT_THAT(m_receiver.Drain(), IsEmpty());

  ASSERT_EQ(Put(), S_OK);
  // The failed call took version 1 as well; had it used it up, this would be 2.
  EXPECT_EQ(m_session.nVersion, 1);
}

TEST_F(SapSender, SendsOnlyMessagesThatHaveAnOriginAndFit) {
  const auto announceAndWithdraw = [this] {
    ASSERT_EQ(Put(), S_OK);
    ASSERT_EQ(m_sender.Start(), S_OK);
    m_sender.Terminate();
  };
  m_session.information = "i";
  ASSERT_EQ(Put(), S_OK);
  // The earlier Put with a single character already brings in the whole information line, so the
  // difference is exactly what fills the message to 65500 bytes. One character more, below, and
  // nothing is sent although Put and Start still succeed.
  m_session.information.append(65'500 - Message(kDeletion, 1).size(), 'i');
  announceAndWithdraw();
  ExpectWithdrawal(Message(kDeletion, 2));

  m_session.information += 'i';
  announceAndWithdraw();
  // Shortened again, so that the missing origin is the one reason left for silence.
  m_session.information.clear();
  m_session.originAddress.clear();
  announceAndWithdraw();
  EXPECT_THAT(m_receiver.Drain(), IsEmpty());
}

TEST_F(SapSender, AnotherThreadAlwaysReadsAWholeText) {
  std::atomic<bool> bDone = false;
  std::thread reader([&] {
    while (!bDone) {
      const std::string text = m_sender.GetSdpString();
      if (text.empty()) continue;
      ASSERT_TRUE(text.starts_with("v=0\n") && text.ends_with("t=0 0\n"));
      // Each text has a long run of either a or b, so exactly one of the letters may occur. The
      // search starts at 100 to skip the head, where "Unnamed" has an a of its own.
      ASSERT_EQ(text.find('a', 100) == text.npos, text.find('b', 100) != text.npos);
    }
  });
  for (int i = 0; i < 300; ++i) {
    m_session.information.assign(20'000 + i, i % 2 ? 'a' : 'b');
    EXPECT_EQ(Put(), S_OK);
  }
  bDone = true;
  reader.join();
}

// The size is 4 bytes of header, 4 of origin, 4 for "a/b" with its zero and 2 of payload, 14 in
// all. Without a payload the count stays untouched; with a buffer of 13 bytes the call fails too
// but reports the size needed.
TEST(SapData, PutsAPayloadTypeBetweenHeaderAndPayload) {
  CQelSapData message;
  message.SetOrigin("192.168.0.5");
  ASSERT_EQ(message.MakeSapHeader("a/b", 0x1234), S_OK);

  Bytes buffer(14);
  DWORD dwCount = 99;
  EXPECT_EQ(message.GetData(buffer, dwCount), S_FALSE);
  EXPECT_EQ(dwCount, 99u);
  message.MakePayload(std::string_view("v="));
  EXPECT_EQ(message.GetData(std::span(buffer).first(13), dwCount), S_FALSE);
  EXPECT_EQ(dwCount, 14u);
  EXPECT_EQ(message.GetData(buffer, dwCount), S_OK);
  EXPECT_EQ(buffer, FromHex("20 00 3412 C0A80005 612F6200 763D"));
}

}  // namespace
}  // namespace Qelcaster::sdp
