#include <winsock2.h>

#include <iphlpapi.h>

#include <chrono>

#include "benchmarks/TransportSender.h"
#include "support/Sockets.h"
#include "wintools/Strings.h"

namespace Benchmarks {
namespace {

using Clock = std::chrono::steady_clock;
using WinTools::FormatString;

// A turn is several times what the module's queue holds.
constexpr std::size_t kDatagramsPerTurn = 10'000;
constexpr std::size_t kDatagramsPerSample = 50;

// Under Wine a receiver is slower than either sender, and would set the pace for both. So the
// datagrams go to a port where nobody listens, and the system counts them as they arrive there.
constexpr WORD kClosedPort = 9;

DWORD CountArrivals() {
  MIB_UDPSTATS statistics{};
  GetUdpStatistics(&statistics);
  return statistics.dwNoPorts;
}

// What one sender has achieved in its turns.
struct Tally {
  // A turn lasts until its last datagram has arrived.
  template <class Send>
  void TakeTurn(Send send) {
    const DWORD dwBefore = CountArrivals();
    const Clock::time_point start = Clock::now();
    send();
    std::ignore = Support::WaitUntil([&] {
      Sleep(5);  // To ask more often would slow the module down.
      return CountArrivals() - dwBefore >= kDatagramsPerTurn;
    });
    time += Clock::now() - start;
    datagrams += CountArrivals() - dwBefore;
  }

  double GetRate() const { return datagrams / time.count(); }

  std::size_t datagrams = 0;
  std::chrono::duration<double> time{};
};

// Like the module's, the socket does not block.
void SendBare(SOCKET socket) {
  u_long nonBlocking = TRUE;
  ioctlsocket(socket, FIONBIO, &nonBlocking);
  static const Support::Bytes datagram = MakeTransportStream(1);
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  destination.sin_port = htons(kClosedPort);
  for (std::size_t i = 0; i < kDatagramsPerTurn; ++i) {
    sendto(socket, reinterpret_cast<const char*>(datagram.data()), kDatagramSize, 0,
           reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
  }
}

void SendThrough(TransportSender& sender) {
  static const Support::Bytes sample = MakeTransportStream(kDatagramsPerSample);
  for (std::size_t i = 0; i < kDatagramsPerTurn; i += kDatagramsPerSample) sender.Deliver(sample);
  sender.EndStream();
}

}  // namespace

Figures MeasureThroughput() {
  constexpr double kMinRatio = 0.8;
  constexpr int kTurns = 10;

  // Taking turns, both senders meet the same moods of the machine.
  Tally bare, module;
  for (int i = 0; i < kTurns; ++i) {
    const Support::UdpReceiver socket;
    bare.TakeTurn([&] { SendBare(socket.Get()); });
    TransportSender sender(kClosedPort, QelValue::kOff);
    module.TakeTurn([&] { SendThrough(sender); });
  }

  const double ratio = module.GetRate() / bare.GetRate();
  return {{"throughput",
           FormatString("%.2f of a bare loop (%.0f against %.0f datagrams/s)", ratio,
                        module.GetRate(), bare.GetRate()),
           FormatString("at least %.1f", kMinRatio), ratio >= kMinRatio},
          CountLosses("throughput", kTurns * kDatagramsPerTurn, module.datagrams)};
}

}  // namespace Benchmarks
