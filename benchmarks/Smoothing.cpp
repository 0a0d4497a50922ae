#include <winsock2.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "benchmarks/TransportSender.h"
#include "support/Sockets.h"
#include "wintools/Strings.h"

namespace Benchmarks {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Support::Bytes;
using WinTools::FormatString;

// When each of a series of datagrams, all of one size, has passed some point.
using Times = std::vector<Clock::time_point>;

// 20 Mbit/s at 25 frames a second. Frames of one size would fill all windows about evenly with no
// smoothing at all, so the first of each second is a key frame of six times the size.
constexpr int kFramesPerSecond = 25;
constexpr std::size_t kDatagramsPerFrame = 63;
constexpr std::size_t kDatagramsPerKeyFrame = 388;
constexpr std::size_t kDatagramsPerSecond =
    kDatagramsPerKeyFrame + (kFramesPerSecond - 1) * kDatagramsPerFrame;

// The module paces by the mean rate of the last 15 seconds.
constexpr auto kSettlingTime = 15s;
constexpr auto kStreamTime = kSettlingTime + 30s;
constexpr auto kWindow = 100ms;

// Until the expected datagrams are there or no more come. One call for each datagram is all that
// the receiver can afford under Wine.
Times Receive(SOCKET socket, std::size_t expected) {
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&Support::kDeadlineMs),
             sizeof(DWORD));
  Times arrivals;
  char datagram[kDatagramSize];
  while (arrivals.size() < expected && recv(socket, datagram, kDatagramSize, 0) == kDatagramSize) {
    arrivals.push_back(Clock::now());
  }
  return arrivals;
}

Times DeliverBursts(TransportSender& sender) {
  const Bytes frame = MakeTransportStream(kDatagramsPerFrame);
  const Bytes keyFrame = MakeTransportStream(kDatagramsPerKeyFrame);
  Times deliveries;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kStreamTime.count() * kFramesPerSecond; ++i) {
    std::this_thread::sleep_until(start + i * 1000ms / kFramesPerSecond);
    const Bytes& burst = i % kFramesPerSecond == 0 ? keyFrame : frame;
    deliveries.insert(deliveries.end(), burst.size() / kDatagramSize, Clock::now());
    sender.Deliver(burst);
  }
  sender.EndStream();
  return deliveries;
}

// The rate that 99 % of the windows after the settling time do not exceed, over the mean rate.
double GetPeakRate(const Times& times, Clock::time_point start) {
  std::vector<std::ptrdiff_t> windows;
  for (auto from = start + kSettlingTime; from < start + kStreamTime; from += kWindow) {
    windows.push_back(std::ranges::lower_bound(times, from + kWindow) -
                      std::ranges::lower_bound(times, from));
  }
  std::ranges::sort(windows, std::greater());
  return windows[windows.size() / 100] * (1.0s / kWindow) / kDatagramsPerSecond;
}

}  // namespace

Figures MeasureSmoothing() {
  constexpr double kPeakRateLimit = 1.5;

  const Support::UdpReceiver receiver;
  std::future<Times> receiving = std::async(std::launch::async, Receive, receiver.Get(),
                                            kStreamTime.count() * kDatagramsPerSecond);
  TransportSender sender(receiver.GetPort(), QelValue::kOn);
  const Times deliveries = DeliverBursts(sender);
  const Times arrivals = receiving.get();

  const double peak = GetPeakRate(arrivals, deliveries.front());
  return {{"smoothing, 99 % of 100 ms",
           FormatString("up to %.2f times the mean rate (%.2f as delivered)", peak,
                        GetPeakRate(deliveries, deliveries.front())),
           FormatString("under %.1f", kPeakRateLimit), peak < kPeakRateLimit},
          CountLosses("smoothing", deliveries.size(), arrivals.size())};
}

}  // namespace Benchmarks
