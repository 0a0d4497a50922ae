/*
 * Checks a packet queue that keeps its bytes in one ring, where a packet can be refused although
 * enough bytes are free in total. Push and Take wrap the queue's own calls, and the tests compare
 * what comes out with what went in, through wraps, resizes and a second thread that interferes
 * while a packet is being consumed.
 */
#include <gtest/gtest.h>

#include <deque>
#include <future>

#include "engine/core/QelSampleBuffer.h"
#include "support/Bytes.h"

namespace Qelcaster {
namespace {

using Support::Bytes;

bool Push(QelSampleBuffer& queue, const Bytes& packet) {
  return queue.Push({packet.data(), static_cast<DWORD>(packet.size()), 1, 2});
}

Bytes Take(QelSampleBuffer& queue) {
  Bytes bytes;
  queue.Consume([&](const CSampleDescr& packet) { bytes = Support::ToBytes(packet.Bytes()); });
  return bytes;
}

TEST(SampleBuffer, TakesAPacketOnlyWhereItFitsInOnePiece) {
  // In the last case 50 and 45 leave 5 bytes at the end, so after the pop the 20 go to the start.
  // Bytes 20 to 49 are then free: 30 in total, 29 for one packet.
  constexpr int kPop = 0;
  const struct {
    std::vector<int> steps;  // In a queue of 100 bytes.
    DWORD dwFree;
    DWORD dwLargest;
  } cases[] = {
      {{}, 100, 100},
      {{60}, 40, 40},
      {{30, 50, kPop}, 50, 30},      // At the start, not in the 20 bytes at the end.
      {{50, 45, kPop, 20}, 30, 29},  // Once the ring has wrapped, a byte stays free.
  };
  for (const auto& c : cases) {
    QelSampleBuffer queue(100);
    for (const int nStep : c.steps) nStep == kPop ? queue.Pop() : (void)Push(queue, Bytes(nStep));
    EXPECT_EQ(queue.GetSpace().dwFree, c.dwFree);
    // The refused push must change nothing, as the next one has to fill the gap exactly.
    EXPECT_FALSE(Push(queue, Bytes(c.dwLargest + 1))) << c.dwLargest;
    EXPECT_TRUE(Push(queue, Bytes(c.dwLargest))) << c.dwLargest;
  }
}

TEST(SampleBuffer, GivesBackWhatItTookThroughWrapsAndGrowth) {
  QelSampleBuffer queue(300);
  std::deque<Bytes> expected;
  std::mt19937 random(1);
  for (unsigned i = 1; i < 30'000; ++i) {
    const Bytes packet(1 + random() % 20, static_cast<BYTE>(i));
    if (Push(queue, packet)) expected.push_back(packet);
    if (i % 1000 == 0) queue.Resize(queue.GetSpace().dwTotal + i / 10);
    // Two rounds in three take a packet, so the backlog grows until pushes fail.
    if (i % 3 != 0) {
      ASSERT_EQ(Take(queue), expected.front());
      expected.pop_front();
    }
  }
  EXPECT_EQ(queue.GetCount(), expected.size());
}

TEST(SampleBuffer, GrowingFreesAllNewRoomAndShrinkingEmpties) {
  QelSampleBuffer queue(100);
  Push(queue, Bytes(50));
  Push(queue, Bytes(45));
  queue.Pop();
  Push(queue, Bytes(20));  // Wraps.

  queue.Resize(1000);
  // The packets of 45 and 20 bytes remain: 1000 - 65 = 935.
  EXPECT_EQ(queue.GetSpace().dwFree, 935u);
  EXPECT_EQ(queue.Front().llCTS, 1);
  queue.Resize(1000);
  EXPECT_EQ(queue.GetCount(), 2u);

  queue.Resize(999);
  queue.Pop();
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(queue.Front().pData, nullptr);
  queue.Free();
  EXPECT_FALSE(Push(queue, Bytes(1)));
}

TEST(SampleBuffer, KeepsThePacketThatIsBeingConsumedFromClearAndResize) {
  for (const bool bResize : {false, true}) {
    QelSampleBuffer queue(100);
    Push(queue, Bytes(50, 'a'));
    // Lives outside the callback because the future of std::async waits in its destructor, and the
    // other thread cannot finish until Consume returns.
    std::future<void> other;
    queue.Consume([&](const CSampleDescr& packet) {
      other = std::async(std::launch::async, [&] {
        bResize ? queue.Resize(99) : queue.Clear();
        Push(queue, Bytes(50, 'b'));
      });
      EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
      EXPECT_EQ(Support::ToBytes(packet.Bytes()), Bytes(50, 'a'));
    });
    other.get();
    EXPECT_EQ(Take(queue), Bytes(50, 'b'));
  }
}

}  // namespace
}  // namespace Qelcaster
