#include <gmock/gmock.h>

#include "engine/ModuleRig.h"
#include "engine/QelInRateControl.h"

namespace Qelcaster {
namespace {

using namespace Support;
using testing::ElementsAre;

class InputRateControl : public testing::Test {
 protected:
  void Run(bool bSyncPoint, LONGLONG llStartTime = 0) {
    m_config.bSendRateUncontrolled = false;
    m_config.bUseSyncPoint = bSyncPoint;
    m_control.Initialize({.type = QelStreamType::kH264});
    m_control.SetConfig(m_config);
    m_control.SetClock(&m_clock);
    m_control.SetNext(&m_sink);
    m_control.Run(llStartTime);
  }

  CQelRenderConfig m_config;
  StandingClock m_clock;
  Sink m_sink;
  CQelRateControlIn m_control;
};

TEST_F(InputRateControl, WaitsOnceForEachTimeStamp) {
  m_clock.llNow = kUnitsPerSecond;
  Run(true, 1000);
  for (const LONGLONG llTime : {5LL, 5LL, kNoTime, 5LL, 9LL}) Put(m_control, {1}, llTime);
  EXPECT_THAT(m_clock.advices.Get(), ElementsAre(1005, 1009));
  EXPECT_THAT(m_sink.times.Get(), ElementsAre(5, 5, kNoTime, 5, 9));
  EXPECT_EQ(m_clock.nCancelled, 0);
}

TEST_F(InputRateControl, AtAConstantRateWaitsForTheLastByteAndStartsOverAfterAFlush) {
  m_clock.llNow = kNoTime;
  m_config.dwMaxVideoBitrate = 8000;
  Run(false, 1000);
  Put(m_control, Bytes(1000));
  Put(m_control, Bytes(500));
  m_control.Flush();
  Run(false);
  Put(m_control, Bytes(100));
  EXPECT_THAT(m_clock.advices.Get(), ElementsAre(10'000'000, 15'000'000, 1'000'000));
}

TEST_F(InputRateControl, ANewRateAppliesOnlyToTheBytesThatFollow) {
  m_clock.llNow = kNoTime;
  Run(false);
  for (const DWORD dwBitRate : {8000, 4000, 16'000}) {
    m_config.dwMaxVideoBitrate = dwBitRate;
    m_control.SetConfig(m_config);
    Put(m_control, Bytes(1000));
  }
  EXPECT_THAT(m_clock.advices.Get(), ElementsAre(10'000'000, 30'000'000, 35'000'000));
}

TEST_F(InputRateControl, KeepsAConstantRateForWeeks) {
  m_clock.llNow = kNoTime;
  m_config.dwMaxVideoBitrate = 8'000'000;
  Run(false);
  m_control.SetNext(nullptr);
  for (int i = 0; i < 1000; ++i) m_control.PutData(nullptr, 2'000'000'000, 0);
  EXPECT_EQ(m_clock.advices.Get().back(), 2'000'000 * kUnitsPerSecond);
}

TEST_F(InputRateControl, DoesNotWaitWithoutARateAClockOrPacing) {
  m_config.dwMaxVideoBitrate = 0;
  Run(false);
  Put(m_control, {1}, 1);

  Run(true);
  m_control.SetClock(nullptr);
  Put(m_control, {1}, 2);

  m_control.SetClock(&m_clock);
  m_config.bSendRateUncontrolled = true;
  m_control.SetConfig(m_config);
  Put(m_control, {1}, 3);

  EXPECT_THAT(m_clock.advices.Get(), ElementsAre());
  EXPECT_THAT(m_sink.times.Get(), ElementsAre(1, 2, 3));
}

TEST_F(InputRateControl, AFlushReleasesSamplesUntilTheNextRunAndNoneAfterIt) {
  for (int nRun = 1; nRun <= 2; ++nRun) {
    Run(false);
    auto held = PutLater(m_control, Bytes(1000));
    EXPECT_TRUE(m_clock.advices.WaitFor(nRun));
    EXPECT_TRUE(IsHeld(held));

    m_control.Flush();
    held.get();
    EXPECT_EQ(m_clock.nCancelled, nRun);
    Put(m_control, Bytes(1000));
  }
}

TEST_F(InputRateControl, GivesUpATimeStampAfterThreeSeconds) {
  Run(true);
  const ULONGLONG ullStart = GetTickCount64();
  Put(m_control, {1}, 1);
  EXPECT_GE(GetTickCount64() - ullStart, 2900u);
  EXPECT_EQ(m_clock.nCancelled, 1);
  EXPECT_THAT(m_sink.times.Get(), ElementsAre(1));
}

}  // namespace
}  // namespace Qelcaster
