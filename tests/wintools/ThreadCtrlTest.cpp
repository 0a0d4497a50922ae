/*
 * Runs a worker whose start result and turns each test chooses, and watches it from the test's
 * thread through atomic counters. The tests cover a stop from outside, an end caused by the worker
 * itself and deletion along with the thread. Handle and thread counts show whether anything is
 * left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/Process.h"
#include "support/Wait.h"
#include "wintools/ThreadCtrl.h"

namespace {

using namespace Support;

class Worker : public WinTools::CThreadCtrl {
 public:
  explicit Worker(bool bAutoDelete = false) : CThreadCtrl(bAutoDelete) {}
  // The thread calls this class's overrides and uses its members, so it must end before they are
  // destroyed. The base destructor would be too late.
  ~Worker() override { Stop(); }

  // Unless replaced, a turn lasts until the worker is told to stop.
  std::function<HRESULT()> m_turn = [this] { return WaitForStop(INFINITE) ? S_OK : E_FAIL; };
  HRESULT m_hrStart = S_OK;
  std::atomic<int> m_nTurns = 0;
  std::atomic<int> m_nStops = 0;

 private:
  HRESULT OnThreadStart() override { return m_hrStart; }
  // The count is positive, which as an HRESULT means success.
  HRESULT OnThreadStop() override { return ++m_nStops; }
  HRESULT process() override {
    // Counted before the turn runs, so the first turn sees 1.
    ++m_nTurns;
    return m_turn();
  }
};

TEST(ThreadCtrl, StopEndsTheThreadForGoodAndStartBeginsAfresh) {
  Worker worker;
  EXPECT_EQ(worker.Stop(), S_OK);
  const DWORD dwHandles = CountHandles();

  for (int nRound = 1; nRound <= 20; ++nRound) {
    ASSERT_EQ(worker.Start(), S_OK);
    EXPECT_EQ(worker.Start(), E_FAIL);
    // Makes sure that Stop meets a turn in progress and not a thread that has yet to begin.
    ASSERT_TRUE(WaitUntil([&] { return worker.m_nTurns == nRound; }));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.m_nStops, nRound);
  }
  EXPECT_EQ(CountHandles(), dwHandles);
}

TEST(ThreadCtrl, EndsByItselfOnAFailureAndCanBeStartedAgain) {
  // A refused start runs no turn and no stop handler. The failed turn is the third, after two that
  // return S_FALSE. It and the exception still lead to one stop call each.
  const struct {
    const char* szName;
    HRESULT hrStart;
    std::function<HRESULT(int)> turn;
    int nTurns;
    int nStops;
  } cases[] = {
      {"refused start", E_FAIL, [](int) { return S_OK; }, 0, 0},
      {"failed turn", S_OK, [](int nTurn) { return nTurn < 3 ? S_FALSE : E_FAIL; }, 3, 1},
      {"exception", S_OK, [](int) -> HRESULT { throw std::runtime_error("turn"); }, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.szName);
    Worker worker;
    worker.m_hrStart = c.hrStart;
    worker.m_turn = [&] { return c.turn(worker.m_nTurns); };
    // Succeeds even where OnThreadStart refuses, since that shows only on the new thread.
    ASSERT_EQ(worker.Start(), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(worker.m_nTurns, c.nTurns);
    EXPECT_EQ(worker.m_nStops, c.nStops);
    EXPECT_EQ(worker.Start(), S_OK);
  }
}

TEST(ThreadCtrl, AnAutoDeletingWorkerGoesWithItsThread) {
  for (const bool bDeletesItself : {false, true}) {
    const DWORD dwThreads = CountThreads();
    // The turn holds the other reference, so the count tells when the worker is gone.
    const auto pToken = std::make_shared<int>();
    auto* pWorker = new Worker(true);
    pWorker->m_turn = [pToken, pWorker, bDeletesItself] {
      // This also destroys the lambda with its captures, so nothing after it may use them.
      if (bDeletesItself) delete pWorker;
      return S_OK;
    };
    ASSERT_EQ(pWorker->Start(), S_OK);
    if (!bDeletesItself) pWorker->Stop();
    // A count of 1 means that only the test's own token is left.
    EXPECT_TRUE(WaitUntil([&] { return pToken.use_count() == 1 && CountThreads() <= dwThreads; }));
  }
}

}  // namespace
