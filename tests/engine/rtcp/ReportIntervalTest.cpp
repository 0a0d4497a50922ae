/*
 * Checks the computed report interval against a table of loads, with the spread passed in so that
 * each result is fixed.
 */
#include <gtest/gtest.h>

#include "engine/rtcp/ReportInterval.h"

namespace Qelcaster::rtcp {
namespace {

TEST(ReportInterval, IsTheMinimumUntilTheReportsOutgrowTheirBandwidth) {
  const struct {
    ReportLoad load;
    bool bFirst;
    double spread;
    double seconds;
  } cases[] = {
      {{52, 1, 600}, true, kMinSpread, 1.026},
      {{52, 1, 600}, true, kMaxSpread, 3.078},
      {{52, 2, 600}, false, kMinSpread, 2.052},
      {{52, 2, 600}, false, kMaxSpread, 6.156},
      // 120 bytes against a quarter of 43, which is cut to 10.
      {{60, 2, 43}, false, 1.21828, 12},
      {{60, 2, 43}, true, 1.21828, 12},
      // No bandwidth at all.
      {{60, 2, 3}, false, 1.21828, 5},
      {{60, 0, 0}, true, 1.21828, 2.5},
  };
  for (const auto& c : cases) {
    // The result counts units of 100 ns. The minimum is 5 seconds, or 2.5 for a first report; a
    // spread of 1.21828 leaves it as it is.
    EXPECT_NEAR(GetReportInterval(c.load, c.bFirst, c.spread) / 1e7, c.seconds, 0.001);
  }
}

}  // namespace
}  // namespace Qelcaster::rtcp
