#include <gmock/gmock.h>

#include "engine/ModuleRig.h"
#include "engine/QelOutRateControl.h"

namespace Qelcaster {
namespace {

using namespace Support;
using testing::ElementsAre;

class OutputRateControl : public testing::Test {
 protected:
  ~OutputRateControl() override { m_sink.bShut = false; }

  HRESULT Configure(DWORD dwBufferSize) {
    m_config.dwBufferSize = dwBufferSize;
    return m_control.SetConfig(m_config);
  }

  void Run(DWORD dwBufferSize, QelBufferMode mode = QelBufferMode::kWaitForFreeSpace) {
    m_config.bufferMode = mode;
    ASSERT_EQ(Configure(dwBufferSize), S_OK);
    m_control.SetNext(&m_sink);
    ASSERT_EQ(m_control.Run(0), S_OK);
  }

  // Leaves the output thread inside the sink, with this packet still in the queue.
  void Clog(const Bytes& packet) {
    m_sink.bShut = true;
    const std::size_t count = m_sink.packets.Get().size();
    Put(m_control, packet);
    ASSERT_TRUE(m_sink.packets.WaitFor(count + 1));
  }

  float GetUsage() {
    VARIANT value{};
    EXPECT_EQ(m_control.GetStatValue(kStatBufferUsage, &value), S_OK);
    EXPECT_EQ(value.vt, VT_R4);
    return value.fltVal;
  }

  CQelRenderConfig m_config;
  Sink m_sink;
  CQelRateControlOut m_control;
};

TEST_F(OutputRateControl, WaitingForRoomLosesNothingAndGoesOnWhilePaused) {
  Run(5000);
  m_control.Pause();
  std::vector<Bytes> packets;
  for (unsigned i = 0; i < 200; ++i) {
    packets.push_back(RandomBytes(1 + i * 37 % 1400, i));
    ASSERT_EQ(Put(m_control, packets.back(), i), S_OK);
  }
  ASSERT_TRUE(m_sink.packets.WaitFor(packets.size()));
  EXPECT_EQ(m_sink.packets.Get(), packets);
  EXPECT_EQ(m_sink.times.Get().back(), 199);
}

TEST_F(OutputRateControl, TheDropModesLoseThePacketThatDoesNotFit) {
  for (const QelBufferMode mode : {QelBufferMode::kDropFrame, QelBufferMode::kDropGop}) {
    Run(1000, mode);
    Clog(Bytes(600));
    EXPECT_EQ(Put(m_control, Bytes(600)), S_OK);
    EXPECT_EQ(Put(m_control, Bytes(125)), S_OK);
    EXPECT_EQ(GetStatus(m_control), "Buffer fullness: 72.50 %\n");
    m_sink.bShut = false;
    EXPECT_TRUE(WaitUntil([&] { return GetUsage() == 0; }));
    m_control.Stop();
  }
  EXPECT_THAT(m_sink.packets.Get(), ElementsAre(Bytes(600), Bytes(125), Bytes(600), Bytes(125)));
}

TEST_F(OutputRateControl, NoWaitForRoomLastsForEver) {
  m_config.bufferMode = QelBufferMode::kWaitForFreeSpace;
  Configure(1000);
  m_control.SetNext(&m_sink);
  Put(m_control, Bytes(600));
  EXPECT_EQ(Put(m_control, Bytes(600)), S_FALSE) << "nothing drains a queue that has not run";

  Run(1000);
  EXPECT_EQ(Put(m_control, Bytes(1001)), S_OK);
  EXPECT_EQ(GetUsage(), 0);

  Clog(Bytes(600));
  auto held = PutLater(m_control, Bytes(600));
  EXPECT_TRUE(IsHeld(held));
  m_control.Flush();
  EXPECT_EQ(held.get(), S_FALSE);
}

TEST_F(OutputRateControl, WhileRunningAcceptsOnlyItsOwnSizeOrTheAutomaticOne) {
  Run(1000);
  Clog(Bytes(500));
  EXPECT_EQ(Configure(2000), E_FAIL);
  EXPECT_EQ(GetErrorText(m_control), "Can not change buffer size in running state.");
  EXPECT_EQ(Configure(1000), S_OK);
  EXPECT_EQ(Configure(0), S_OK);
  EXPECT_EQ(GetUsage(), 50);

  m_sink.bShut = false;
  m_control.Stop();
  EXPECT_EQ(Configure(0), S_OK);
  Put(m_control, Bytes(2'097'152 / 4));
  EXPECT_EQ(GetUsage(), 25);
}

TEST_F(OutputRateControl, SmoothingSpreadsABurstOverTime) {
  m_config.bBitrateSmoothing = true;
  Run(1'000'000);
  Put(m_control, Bytes(100'000));
  ASSERT_TRUE(m_sink.packets.WaitFor(1));
  Sleep(500);

  // The burst is a third of what has come in half a second.
  const ULONGLONG ullStart = GetTickCount64();
  for (int i = 0; i < 50; ++i) Put(m_control, Bytes(1000));
  ASSERT_TRUE(m_sink.packets.WaitFor(51));
  EXPECT_GE(GetTickCount64() - ullStart, 140u);
}

TEST_F(OutputRateControl, AnAutomaticQueueGrowsButNotBeyondTheLargestSetting) {
  m_config.bBitrateSmoothing = true;
  Run(0, QelBufferMode::kDropFrame);
  Clog(Bytes(1));
  Sleep(20);
  // These are dropped unread, but they drive the mean rate to its limit.
  for (int i = 0; i < 10; ++i) m_control.PutData(nullptr, MAXDWORD, 0);
  Put(m_control, Bytes(1'200'000));
  m_sink.bShut = false;
  ASSERT_TRUE(WaitUntil([&] { return GetUsage() == 0; }));

  EXPECT_EQ(m_sink.packets.Get().back().size(), 1'200'000u);
  EXPECT_EQ(Configure(67'107'840), S_OK) << "only the present size is accepted while running";
}

}  // namespace
}  // namespace Qelcaster
