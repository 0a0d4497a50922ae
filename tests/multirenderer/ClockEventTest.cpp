/*
 * Checks that a clock event calls its callback once, when its last holder is destroyed, and not at
 * all after a Reset.
 */
#include <gtest/gtest.h>

#include "wintools/ClockEvent.h"

namespace {

void Count(void* pCounter) { ++*static_cast<int*>(pCounter); }

TEST(ClockEvent, FiresOnceWhenItsLastHolderGoesUnlessItWasReset) {
  int nCalls = 0;
  {
    CClockEvent first(Count, &nCalls);
    const CClockEvent second(std::move(first));
    EXPECT_TRUE(second.IsContext(&nCalls));
    CClockEvent(Count, &nCalls).Reset();
    EXPECT_EQ(nCalls, 0);
  }
  EXPECT_EQ(nCalls, 1);
}

}  // namespace
