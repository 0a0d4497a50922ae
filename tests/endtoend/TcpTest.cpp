// A client gets a stream only from the moment it connects, and it can connect only to a running
// filter. So here it is the test that delivers the clip, once the client is there.

#include "examples/ClipMediaType.h"
#include "support/Clip.h"
#include "support/ModuleTest.h"
#include "support/RtpPacket.h"
#include "support/Sockets.h"

namespace {

using namespace Support;

constexpr WORD kPort = 15'400;
constexpr std::size_t kResponseHeaderSize = 197;

class OverTcp : public ModuleTest {
 protected:
  // What a client receives after the response header. It must be no more than is expected.
  Bytes Stream(const Clip& clip, std::size_t expectedSize) {
    TestSource& source = Connect(CMediaType(Example::ClipMediaType(clip)));
    EXPECT_HRESULT_SUCCEEDED(m_graph.Control().Run());
    TcpClient client(kPort);
    EXPECT_EQ(client.Receive(kResponseHeaderSize).size(), kResponseHeaderSize);
    EXPECT_TRUE(WaitUntil([&] {
      return m_params.Get(QelParam::kStatus).find("connections: 1") != std::string::npos;
    }));

    for (const ClipSample& sample : clip.samples) source.Deliver(sample.data, sample.time);
    source.Peer()->EndOfStream();
    const Bytes received = client.Receive(expectedSize);

    m_graph.Control().Stop();
    EXPECT_EQ(client.Receive(1), Bytes());
    m_graph.Disconnect(source);
    return received;
  }
};

TEST_F(OverTcp, AMultiplexArrivesByteForByte) {
  SendTo(kPort, QelValue::kRawTcp);
  for (const char* szName : {"system.mpg", "program.vob", "transport.ts"}) {
    const Clip clip = Clip::Load(szName);
    EXPECT_TRUE(Stream(clip, clip.file.size()) == clip.file) << szName;
  }
}

// Nothing frames the packets, so a receiver has to know their size: here, seven transport packets.
TEST_F(OverTcp, RtpPacketsFollowEachOtherWithoutFraming) {
  constexpr std::size_t kPayloadSize = 7 * 188;
  constexpr std::size_t kHeaderSize = 12;
  SendTo(kPort, QelValue::kRtpOverTcp);
  const Clip clip = Clip::Load("transport.ts");
  const std::size_t count = (clip.file.size() + kPayloadSize - 1) / kPayloadSize;
  const Bytes received = Stream(clip, clip.file.size() + count * kHeaderSize);

  std::vector<RtpPacket> packets;
  for (std::span<const BYTE> rest = received; !rest.empty();) {
    const std::size_t size = std::min(rest.size(), kHeaderSize + kPayloadSize);
    packets.push_back(RtpPacket::Parse(rest.first(size)));
    EXPECT_EQ(packets.back().wSequenceNumber, packets.size() - 1);
    rest = rest.subspan(size);
  }
  EXPECT_TRUE(JoinPayloads(packets) == clip.file);
}

}  // namespace
