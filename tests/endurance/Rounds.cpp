#include "endurance/Rounds.h"

#include <winsock2.h>

#include <stdexcept>

#include "endurance/Broadcast.h"
#include "support/Process.h"
#include "support/Sockets.h"

namespace Endurance {
namespace {

using namespace QelParam;
using namespace QelValue;
using namespace Support;

constexpr Transport kTransports[] = {kRtpOverTcp, kRtpOverUdp, kRawTcp, kRawUdp};

constexpr WORD kFirstPort = 10'400;
constexpr WORD kSoundPort = kFirstPort + 2;

// More than the system's buffers and the module's queue can hold for a client that has stalled.
constexpr std::size_t kFloodSize = 6'000'000;
constexpr int kSmallReceiveBuffer = 4096;

void Require(bool bCondition, const char* szFailure) {
  if (!bCondition) throw std::runtime_error(szFailure);
}

// Each commit passes through every module, and makes and announces a new description.
void CommitChanges(Broadcast& broadcast) {
  broadcast.Apply(kBitrateSmoothing, kOn);
  broadcast.Apply(kTimeSource, kTimeFromSamples);
  broadcast.Apply(kTtl, 1);
  broadcast.Apply(kBitrateSmoothing, kOff);
}

// Paced by the graph's clock.
void StreamOverUdp(Broadcast& broadcast) {
  // Wine's graph gives its clock only to the filters that it has at the time.
  broadcast.m_graph->SetDefaultSyncSource();
  broadcast.Apply(kControlSendRate, kSendRateControlOn);
  broadcast.Run();
  Require(UdpReceiver(kFirstPort).Receive().has_value(), "no datagram arrives");
  CommitChanges(broadcast);
  Require(UdpReceiver(kFirstPort).Receive().has_value(), "no datagram arrives after the commits");
  broadcast.Stop();
}

// As fast as the module can.
void StreamOverTcp(Broadcast& broadcast) {
  const auto read = [](TcpClient&& client, std::size_t size) {
    Require(client.Receive(size).size() == size, "a client that reads is not served");
  };

  broadcast.Run();
  const TcpClient stallsToTheEnd(kFirstPort, kSmallReceiveBuffer);
  {
    const TcpClient stallsAndGoes(kFirstPort, kSmallReceiveBuffer);
    read(TcpClient(kFirstPort), kFloodSize);
    CommitChanges(broadcast);
  }
  read(TcpClient(kFirstPort), kFloodSize / 10);
  broadcast.Stop();
}

void RunRound(IFilterGraph* pGraph, Transport transport) {
  static const Clip multiplex = Clip::Load("transport.ts");
  static const Clip picture = Clip::Load("mpeg2.nut");
  static const Clip sound = Clip::Load("aac.mp4");

  Broadcast broadcast(pGraph);
  broadcast.SendTo(kFirstPort, transport);
  broadcast.Apply(kAudioPort, kSoundPort);
  if (transport == kRawUdp || transport == kRawTcp) {
    broadcast.AddClip(multiplex);
  } else {
    broadcast.AddClip(picture);
    broadcast.AddClip(sound);
  }

  if (transport == kRawUdp || transport == kRtpOverUdp) {
    StreamOverUdp(broadcast);
  } else {
    StreamOverTcp(broadcast);
  }
}

Holdings CountHoldings() { return {CountHandles(), CountThreads()}; }

}  // namespace

Balance RunRounds(int nRounds) {
  // All rounds share a graph, because each of Wine's graphs leaves a handle behind, even an empty
  // one. The first few are not counted: the system keeps some of what it makes for them.
  const CComPtr<IFilterGraph> pGraph = MakeGraph();
  for (const Transport transport : kTransports) RunRound(pGraph, transport);

  const Holdings before = CountHoldings();
  for (int i = 0; i < nRounds; ++i) RunRound(pGraph, kTransports[i % std::size(kTransports)]);
  return {before, CountHoldings()};
}

}  // namespace Endurance
