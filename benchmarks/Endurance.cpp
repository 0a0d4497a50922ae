/*
 * Runs two endurance checks on the streaming module and returns them as figures with a verdict.
 * One streams a picture and a sound clip, samples the committed memory of this process every
 * second and judges the distance between the lowest and highest reading. The other compares handle
 * and thread counts from before and after many rounds.
 */
#include <algorithm>
#include <stdexcept>

#include "benchmarks/Measurements.h"
#include "endurance/Broadcast.h"
#include "endurance/Rounds.h"
#include "support/Process.h"
#include "wintools/Strings.h"

namespace Benchmarks {
namespace {

using WinTools::FormatString;

// Committed, not written to: Wine's own counter rises for minutes while a slow stream makes its
// first way round its queue.
double GetPrivateMegabytes() { return Support::CountPrivateBytes() / 1e6; }

// Equality is the whole test: 212 after against 12 before fails, and so would 11.
Figure CompareCounts(const std::string& name, DWORD dwBefore, DWORD dwAfter) {
  return {name, FormatString("%lu after, %lu before", dwAfter, dwBefore), "the same",
          dwAfter == dwBefore};
}

}  // namespace

Figures MeasureMemory() {
  constexpr double kMaxSpread = 1;
  constexpr int kSeconds = 5 * 60;
  // Enough for the queues and the rate meters to reach their sizes.
  constexpr int kWarmUpSeconds = 30;
  constexpr double kMinBitrate = 10e6;

  const Support::Clip picture = Support::Clip::Load("20mbit.h264");
  const Support::Clip sound = Support::Clip::Load("aac.mp4");
  Endurance::Broadcast broadcast;
  broadcast.Apply(QelParam::kControlSendRate, QelValue::kSendRateControlOn);
  broadcast.AddClip(picture);
  broadcast.AddClip(sound);
  broadcast.Run();
  Sleep(kWarmUpSeconds * 1000);

  // One reading for each second, so 300 in all.
  std::vector<double> readings(kSeconds);
  double bits = 0;
  for (double& reading : readings) {
    Sleep(1000);
    reading = GetPrivateMegabytes();
    bits += std::stod(broadcast.m_params.Get(QelParam::kBitrate));
  }
  // A stalled stream would hold its memory steady and pass, so the mean of the bitrates read must
  // reach the minimum first.
  if (bits / kSeconds < kMinBitrate) throw std::runtime_error("the stream has not kept flowing");

  const auto [least, most] = std::ranges::minmax(readings);
  // Readings from 80.20 to 80.90 MB give a spread of 0.70, which meets the limit of 1.
  return {{"memory over 5 minutes",
           FormatString("within %.2f MB (%.2f to %.2f MB at %.0f Mbit/s)", most - least, least,
                        most, bits / kSeconds / 1e6),
           FormatString("within %.0f MB", kMaxSpread), most - least <= kMaxSpread}};
}

Figures MeasureRounds() {
  const auto [before, after] = Endurance::RunRounds(200);
  return {CompareCounts("200 rounds, handles", before.dwHandles, after.dwHandles),
          CompareCounts("200 rounds, threads", before.dwThreads, after.dwThreads)};
}

}  // namespace Benchmarks
