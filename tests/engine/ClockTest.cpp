#include <gmock/gmock.h>

#include "engine/Clock.h"
#include "engine/ModuleRig.h"

namespace Qelcaster {
namespace {

using testing::ElementsAre;

constexpr LONGLONG kHour = 3600 * kUnitsPerSecond;

class InternalClock : public testing::Test {
 protected:
  struct Alarm {
    Support::SharedList<char>& fired;
    char name;
  };

  void Advise(LONGLONG llTime, Alarm& alarm) {
    const auto ring = [](void* pAlarm) {
      const auto& [fired, name] = *static_cast<Alarm*>(pAlarm);
      fired.Add(name);
    };
    m_clock.Advise(llTime, ring, &alarm);
  }

  Support::SharedList<char> m_fired;
  Alarm m_a{m_fired, 'a'};
  Alarm m_b{m_fired, 'b'};
  CClock m_clock;
};

TEST_F(InternalClock, FiresAnAdviceWhenItsTimeHasComeOrTheClockStands) {
  Advise(kHour, m_a);
  ASSERT_EQ(m_clock.Start(), S_OK);
  Advise(0, m_a);
  EXPECT_THAT(m_fired.Get(), ElementsAre('a', 'a'));

  const LONGLONG llDue = m_clock.GetTime() + 50 * kUnitsPerMillisecond;
  Advise(kHour, m_a);
  Advise(llDue, m_b);
  ASSERT_TRUE(m_fired.WaitFor(3));
  EXPECT_GE(m_clock.GetTime(), llDue);
  EXPECT_THAT(m_fired.Get(), ElementsAre('a', 'a', 'b'));
}

TEST_F(InternalClock, CancelTakesTheEarliestAdviceFireAllNoneAndResetAll) {
  ASSERT_EQ(m_clock.Start(), S_OK);
  Advise(2 * kHour, m_b);
  Advise(2 * kHour, m_a);
  Advise(kHour, m_a);
  m_clock.Cancel(&m_a);
  m_clock.FireAll();
  EXPECT_THAT(m_fired.Get(), ElementsAre('b', 'a'));

  m_clock.Reset();
  m_clock.FireAll();
  EXPECT_THAT(m_fired.Get(), ElementsAre('b', 'a', 'b', 'a'));
}

}  // namespace
}  // namespace Qelcaster
