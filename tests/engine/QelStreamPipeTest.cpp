#include <gmock/gmock.h>

#include "engine/EngineLibrary.h"
#include "engine/ModuleRig.h"
#include "engine/QelStreamPipe.h"
#include "support/Sockets.h"

namespace Qelcaster {
namespace {

using namespace Support;
using testing::HasSubstr;
using testing::StartsWith;

class StreamPipe : public testing::Test {
 protected:
  HRESULT Construct(QelStreamType type = QelStreamType::kMpeg2Program) {
    m_pipe.Initialize({.type = type});
    m_pipe.SetConfig(m_config);
    return m_pipe.Construct();
  }

  const CEngineLibraryUse m_library;
  UdpReceiver m_receiver;
  CQelRenderConfig m_config = ToLoopback(QelTransport::kUdp, m_receiver.GetPort());
  CQelStreamPipe m_pipe;
};

TEST_F(StreamPipe, WithoutAPacketizerHasNoModulesAndIgnoresEverything) {
  EXPECT_EQ(Construct(QelStreamType::kH264), E_FAIL);
  EXPECT_EQ(GetStatus(m_pipe), "H.264/AVC video stream: Can not find packetizer.\r\n\r\n");
  VARIANT value{};
  EXPECT_EQ(m_pipe.GetStatValue(kStatBufferUsage, &value), S_FALSE);
  EXPECT_EQ(Put(m_pipe, {1}), S_OK);
  EXPECT_EQ(m_pipe.EndOfStream(), S_OK);
  EXPECT_EQ(m_pipe.Stop(), S_OK);
}

TEST_F(StreamPipe, ShowsTheStatusOfItsModules) {
  ASSERT_EQ(Construct(), S_OK);
  EXPECT_EQ(GetStatus(m_pipe),
            "MPEG2 Program stream: OK.\r\nBuffer fullness: 0.00 %\nTime delta: 0 ms.\n"
            "Average bitrate: 0.000000 Bit/Sec.\r\n");
  VARIANT value{};
  EXPECT_EQ(m_pipe.GetStatValue(7, &value), S_FALSE);
}

TEST_F(StreamPipe, ARefusalPutsTheModulesBeforeItBack) {
  ASSERT_EQ(Construct(), S_OK);
  ASSERT_EQ(m_pipe.Run(0), S_OK);
  m_config.wMaxPacketSize = 100;  // The packetizer accepts this before the queue refuses.
  m_config.dwBufferSize = 5000;
  EXPECT_EQ(m_pipe.SetConfig(m_config), E_FAIL);
  EXPECT_EQ(GetErrorText(m_pipe), "Can not change buffer size in running state.");
  Put(m_pipe, Bytes(1400));
  EXPECT_EQ(m_receiver.Receive(), Bytes(1400));
}

TEST_F(StreamPipe, ChangesTransportOnlyWhenStoppedAndAChainCanBeBuilt) {
  ASSERT_EQ(Construct(), S_OK);
  m_pipe.Pause();
  m_config.transport = QelTransport::kRtpOverTcp;
  EXPECT_EQ(m_pipe.SetConfig(m_config), E_FAIL);

  m_pipe.Stop();
  m_config.wMaxPacketSize = 31;
  EXPECT_EQ(m_pipe.SetConfig(m_config), E_FAIL);
  EXPECT_EQ(GetErrorText(m_pipe), "Max packet size can not be less than 32.");
  EXPECT_THAT(GetStatus(m_pipe), HasSubstr("Average bitrate"));

  m_config.wMaxPacketSize = 32;
  EXPECT_EQ(m_pipe.SetConfig(m_config), S_OK);
  EXPECT_THAT(GetStatus(m_pipe), HasSubstr("Count of client connections: 0"));
}

TEST_F(StreamPipe, ASenderThatCannotRunLeavesItsTextAndTheChainStopped) {
  std::strcpy(m_config.szAddress, "255.255.255.255");
  ASSERT_EQ(Construct(), S_OK);
  m_pipe.Pause();
  EXPECT_EQ(m_pipe.Run(0), E_FAIL);
  EXPECT_THAT(GetStatus(m_pipe), StartsWith("MPEG2 Program stream: Invalid destination.\r\n"));
  m_config.dwBufferSize = 5000;
  EXPECT_EQ(m_pipe.SetConfig(m_config), S_OK);
}

TEST_F(StreamPipe, SendsThroughAReplacedSender) {
  m_config.transport = QelTransport::kTcp;
  ASSERT_EQ(Construct(), S_OK);
  EXPECT_EQ(m_pipe.ReplaceSender(QelTransport{4}), E_FAIL);
  EXPECT_EQ(GetErrorText(m_pipe), "Can not find sender for this transport.");
  ASSERT_EQ(m_pipe.ReplaceSender(QelTransport::kUdp), S_OK);
  ASSERT_EQ(m_pipe.Run(0), S_OK);
  Put(m_pipe, {1});
  EXPECT_EQ(m_receiver.Receive(), Bytes{1});
}

}  // namespace
}  // namespace Qelcaster
