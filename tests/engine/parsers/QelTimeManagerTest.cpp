/*
 * Checks how sample times and the times in the stream are merged into one time line. Each case
 * feeds pairs of times in decoding order and compares every result, so a case also shows how
 * earlier pictures influence later ones. A second test covers the simpler mode that ties the
 * stream's clock to one sample time.
 */
#include <gtest/gtest.h>

#include "engine/parsers/QelTimeManager.h"

namespace {

using namespace Qelcaster;

struct Picture {
  LONGLONG llSampleMs;
  LONGLONG llStreamMs;
  LONGLONG llExpectedMs;
};

// The mark for a missing time has to get through unscaled.
LONGLONG ToUnits(LONGLONG llMs) { return llMs == kNoTime ? kNoTime : llMs * 10'000; }

TEST(TimeManager, SmoothsSampleTimesAgainstTheStreamsClock) {
  // Against a stream step of 40 ms, a sample step of 20 is accepted and one of 19 is not. A stream
  // step of 299 ms is still followed, while 300 counts as a break.
  const std::pair<const char*, std::vector<Picture>> cases[] = {
      {"steady", {{500, 100, 500}, {540, 140, 540}}},
      {"a somewhat short sample step wins", {{500, 100, 500}, {520, 140, 520}}},
      {"a much too short one does not", {{500, 100, 500}, {519, 140, 540}}},
      {"two pictures in a sample", {{500, 100, 500}, {500, 140, 540}, {580, 180, 580}}},
      {"B pictures", {{500, 0, 500}, {620, 120, 620}, {540, 40, 540}, {580, 80, 580}}},
      {"B pictures with decoding times", {{500, 0, 500}, {540, 120, 620}, {580, 40, 540}}},
      {"a break in the stream", {{500, 100, 500}, {540, 400, 540}, {0, 440, 580}}},
      {"almost a break", {{500, 100, 500}, {540, 399, 799}}},
      {"a break in the samples", {{500, 100, 500}, {900, 140, 900}, {940, 180, 940}}},
      {"jitter loses no time", {{500, 0, 500}, {535, 40, 535}, {585, 80, 580}, {620, 120, 620}}},
      {"a sample without a time", {{500, 100, 500}, {kNoTime, 140, 540}, {580, 180, 580}}},
      {"no time at first", {{kNoTime, 0, 0}, {kNoTime, 40, 40}, {900, 80, 900}, {940, 120, 940}}},
  };
  CQelTimeManager manager;
  for (const auto& [szName, pictures] : cases) {
    // One manager serves all cases, so this must remove every trace of the case before.
    manager.Reset();
    for (const Picture& picture : pictures) {
      EXPECT_EQ(manager.SmoothTime(ToUnits(picture.llSampleMs), ToUnits(picture.llStreamMs)),
                ToUnits(picture.llExpectedMs))
          << szName;
    }
  }
}

TEST(TimeManager, AnchorsTheStreamsClockAtTheFirstSampleTimeOnly) {
  CQelTimeManager manager;
  EXPECT_EQ(manager.AnchorTime(5000, 1000), 5000);
  // The offset stays at 5000 - 1000 = 4000, so 1400 becomes 5400 and the new sample time is
  // ignored.
  EXPECT_EQ(manager.AnchorTime(9999, 1400), 5400);
  EXPECT_EQ(manager.GetTimeOffset(), 4000);
}

}  // namespace
