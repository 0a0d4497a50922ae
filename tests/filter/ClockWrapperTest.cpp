/*
 * Drives CQelClockWrapper with a ManualClock, so that due times are exact and no test sleeps.
 * Stream times passed to Advise count from the start time of 1000 set in SetUp. The event resets
 * itself, so each successful Wait(0) uses up one signal.
 */
#include <gmock/gmock.h>

#include "engine/core/QelTime.h"
#include "filter/ManualClock.h"
#include "filter/QelClockWrapper.h"
#include "wintools/Events.h"

namespace {

using namespace WinTools::syncObjects;
using testing::ElementsAre;
using testing::IsEmpty;

class ClockWrapper : public testing::Test {
 protected:
  void SetUp() override {
    m_wrapper.SetClock(m_pClock);
    m_wrapper.SetStartTime(1000);
  }

  void Advise(LONGLONG llTime) { m_wrapper.Advise(llTime, nullptr, m_event.Get()); }

  const CComPtr<ManualClock> m_pClock = new ManualClock;
  CEventObj m_event{EventReset::kAuto};
  QLC::CQelClockWrapper m_wrapper;
};

TEST_F(ClockWrapper, SetsTheEventAtTheStartTimePlusTheTime) {
  Advise(500);
  m_pClock->MoveTo(1499);
  EXPECT_FALSE(m_event.Wait(0));
  m_pClock->MoveTo(1500);
  EXPECT_TRUE(m_event.Wait(0));
  EXPECT_EQ(m_wrapper.GetTime(), 1500);

  // The clock refuses this time.
  Advise(-2000);
  // 1000 - 2000 is below zero, so ManualClock returns E_INVALIDARG. The event must be set all the
  // same, or a waiting thread would never wake.
  EXPECT_TRUE(m_event.Wait(0));
}

TEST_F(ClockWrapper, LeavesNoAdviceBehind) {
  Advise(500);
  Advise(600);
  // Only 1000 + 600 is left: the second Advise withdrew the first.
  EXPECT_THAT(m_pClock->GetPendingTimes(), ElementsAre(1600));
  m_wrapper.Cancel(m_event.Get());
  EXPECT_TRUE(m_event.Wait(0));
  EXPECT_THAT(m_pClock->GetPendingTimes(), IsEmpty());

  Advise(700);
  m_wrapper.SetClock(nullptr);
  Advise(800);
  EXPECT_THAT(m_pClock->GetPendingTimes(), IsEmpty());
  m_wrapper.Cancel(m_event.Get());
  EXPECT_FALSE(m_event.Wait(0));
  EXPECT_EQ(m_wrapper.GetTime(), Qelcaster::kNoTime);
}

}  // namespace
