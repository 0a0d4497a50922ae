#include <gtest/gtest.h>

#include "engine/core/QelRateCalculator.h"
#include "engine/core/QelTime.h"
#include "engine/core/RateCalculator.h"
#include "engine/core/TimerHiRes.h"

namespace Qelcaster {
namespace {

TEST(RateCalculator, MeasuresOverItsWindow) {
  const struct {
    DWORD dwTick;
    DWORD dwBytes;
    DWORD dwRate;
  } steps[] = {
      {800'000, 1000, 10},            // The first counts from the start of the system.
      {800'000, 1000, 0},             // No time has passed.
      {800'500, 1000, 48'000},        // 3000 bytes in half a second.
      {801'000, 1000, 32'000},        // What is exactly a window old still counts.
      {801'300, 1000, 30'000},        // 3000 bytes since 800,500.
      {805'300, 1000, 2000},          // After a silence, the bytes are spread over it.
      {805'301, MAXDWORD, MAXDWORD},  // Saturates.
      {MAXDWORD - 99, 1000, 0},
      {100, 1000, 80'000},  // Across the wrap of the timer.
  };
  ERateCalculator meter(1000);
  for (const auto& step : steps) {
    EXPECT_EQ(meter.AddData(step.dwBytes, step.dwTick), step.dwRate) << step.dwTick;
  }

  meter.Reset();
  meter.AddDataAverage(100, 200);
  meter.AddDataAverage(100, 200);
  EXPECT_EQ(meter.AddDataAverage(400, 201), 1600u);
}

TEST(QelRateCalculator, NeedsTwoTicksAndForgetsWhatIsAWindowOld) {
  CQelRateCalculator meter(1000);
  for (int i = 0; i < 1500; ++i) meter.AddData(1, 5000);
  EXPECT_EQ(meter.GetRate(), 0u);
  meter.AddData(1000, 5500);
  EXPECT_EQ(meter.GetRate(), 32'000u);  // Of the 1500 entries of one tick, 1000 were kept.
  meter.AddData(500, 6000);
  EXPECT_EQ(meter.GetRate(), 24'000u);
  meter.Reset();
  EXPECT_EQ(meter.GetRate(), 0u);
}

TEST(TimerHiRes, WaitsUntilATimeUnlessItIsFarOff) {
  const ETimerHiRes timer;
  const DWORD dwStart = timeGetTime();
  const LONGLONG llDue = timer.GetTime() + 30 * kUnitsPerMillisecond;
  timer.WaitUntil(llDue + 3600 * kUnitsPerSecond);
  timer.WaitUntil(llDue);
  EXPECT_GE(timer.GetTime(), llDue);
  EXPECT_GE(timeGetTime() - dwStart, 14u);  // That timer may tick only every 16 ms.
}

}  // namespace
}  // namespace Qelcaster
