#include <gmock/gmock.h>

#include "engine/ModuleRig.h"
#include "engine/QelUdpSender.h"
#include "support/Sockets.h"

namespace Qelcaster {
namespace {

using namespace Support;

class UdpSender : public testing::Test {
 protected:
  HRESULT Run() {
    m_sender.Stop();
    m_sender.SetConfig(m_config);
    return m_sender.Run(0);
  }

  UdpReceiver m_receiver;
  CQelRenderConfig m_config = ToLoopback(QelTransport::kUdp, m_receiver.GetPort());
  CQelUdpSender m_sender;
};

TEST_F(UdpSender, SendsPacketsUpToTheLimitBetweenRunAndStop) {
  m_sender.SetConfig(m_config);
  EXPECT_EQ(Put(m_sender, {1}), S_FALSE);
  ASSERT_EQ(Run(), S_OK);
  EXPECT_EQ(Put(m_sender, Bytes(1401)), S_FALSE);
  EXPECT_EQ(Put(m_sender, RandomBytes(1400)), S_OK);
  EXPECT_EQ(m_receiver.Receive(), RandomBytes(1400));
  EXPECT_NE(m_receiver.GetSenderPort(), m_receiver.GetPort());
  m_sender.Stop();
  EXPECT_EQ(Put(m_sender, {1}), S_FALSE);
}

TEST_F(UdpSender, TakesANewPortAtTheNextRunAndANewLimitAtOnce) {
  m_sender.Initialize({.type = QelStreamType::kAac});
  ASSERT_EQ(Run(), S_OK);
  UdpReceiver next;
  m_config.wAudioPort = next.GetPort();
  m_config.wMaxPacketSize = 1;
  m_sender.SetConfig(m_config);
  EXPECT_EQ(Put(m_sender, {1, 1}), S_FALSE);
  Put(m_sender, {2});
  EXPECT_EQ(m_receiver.Receive(), Bytes{2});

  m_sender.Pause();
  ASSERT_EQ(m_sender.Run(0), S_OK);
  Put(m_sender, {3});
  EXPECT_EQ(next.Receive(), Bytes{3});
}

TEST_F(UdpSender, WithFixedPortsSendsFromThePortThatItSendsTo) {
  UdpReceiver group(0, "239.1.2.3");
  std::strcpy(m_config.szAddress, "239.1.2.3");
  std::strcpy(m_config.szInterface, "LOCALHOST");
  m_config.wPort = group.GetPort();
  m_config.bFixedPorts = true;
  ASSERT_EQ(Run(), S_OK);
  Put(m_sender, {1});
  EXPECT_EQ(group.Receive(), Bytes{1});
  EXPECT_EQ(group.GetSenderPort(), group.GetPort());
}

TEST_F(UdpSender, SaysWhyItCannotRun) {
  const struct {
    const char* szAddress;
    const char* szInterface;
    const char* szText;
  } cases[] = {
      {"127.0.0.1", "192.0.2.1", "OK."},  // An interface of another computer gives no text.
      {"255.255.255.255", "", "Invalid destination."},
      {"", "127.0.0.1", "Invalid destination."},
  };
  for (const auto& c : cases) {
    std::strcpy(m_config.szAddress, c.szAddress);
    std::strcpy(m_config.szInterface, c.szInterface);
    EXPECT_EQ(Run(), E_FAIL);
    EXPECT_EQ(GetErrorText(m_sender), c.szText);
    EXPECT_EQ(Put(m_sender, {1}), S_FALSE);
  }
}

TEST(UdpSenderStatus, ShowsTheBitRateInTheLargestUnitThatItIsAbove) {
  const struct {
    DWORD dwRate;
    const char* szText;
  } cases[] = {
      {0, "Average bitrate: 0.000000 Bit/Sec."},
      {1000, "Average bitrate: 1000.000000 Bit/Sec."},
      {1001, "Average bitrate: 1.00 KBit/Sec."},
      {1'000'000, "Average bitrate: 1000.00 KBit/Sec."},
      {1'000'001, "Average bitrate: 1.00 MBit/Sec."},
      {2'500'000, "Average bitrate: 2.50 MBit/Sec."},
      {1'000'000'000, "Average bitrate: 1000.00 MBit/Sec."},
      {1'000'000'001, "Average bitrate: 1.00 GBit/Sec."},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeBitRate(c.dwRate), c.szText) << c.dwRate;
}

TEST_F(UdpSender, ShowsItsBitRateAsANumberAndAsAText) {
  EXPECT_EQ(GetStatus(m_sender), DescribeBitRate(0));
  ASSERT_EQ(Run(), S_OK);
  Put(m_sender, Bytes(1000));
  Sleep(40);
  Put(m_sender, Bytes(1000));

  VARIANT rate{};
  ASSERT_EQ(m_sender.GetStatValue(kStatBitrate, &rate), S_OK);
  EXPECT_EQ(rate.vt, VT_UI4);
  EXPECT_GT(rate.ulVal, 0u);
  EXPECT_EQ(GetStatus(m_sender), DescribeBitRate(rate.ulVal));
}

}  // namespace
}  // namespace Qelcaster
