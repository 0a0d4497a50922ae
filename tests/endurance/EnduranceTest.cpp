#include <gtest/gtest.h>

#include "endurance/Rounds.h"

TEST(Endurance, FiltersThatComeAndGoLeaveNoHandleOrThread) {
  const auto [before, after] = Endurance::RunRounds(4);
  EXPECT_EQ(after.dwHandles, before.dwHandles);
  EXPECT_EQ(after.dwThreads, before.dwThreads);
}
