/*
 * Drives a renderer with two inputs and checks when samples are rendered, when the end of the
 * stream is reported, and what pause, stop, flush and the loss of the graph do to work that waits.
 * Samples are delivered on threads of their own, so a test usually waits until one is held,
 * changes the state, and then collects the result with Finish. Renderings are compared by tag,
 * which is the pin's index plus one, and by stream time. The last tests cover the naming of pins
 * and the timer without the fixture.
 */
#include <random>
#include <thread>

#include "multirenderer/TwoInputGraph.h"

namespace {

using namespace Support;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::Ge;
using testing::IsEmpty;

// Far enough ahead that a sample has to wait, yet near enough for a test to wait it out, unlike
// kHour.
constexpr REFERENCE_TIME kSoon = 200 * kUnitsPerMillisecond;

class MultiRenderer : public TwoInputGraph {
 protected:
  HRESULT GetState(DWORD dwTimeout = 0) {
    FILTER_STATE state;
    return m_pRenderer->GetState(dwTimeout, &state);
  }

  // Taking the completions also clears them, so each poll sees only new ones. A later check for 0
  // is what shows that no second one followed.
  bool WaitForCompletion() {
    return WaitUntil([&] { return m_graph->TakeCompletions() == 1; });
  }
};

TEST_F(MultiRenderer, SchedulesEachPinOnItsOwnAndAStopReleasesWhatWaits) {
  StartRunning();
  const auto distant = Hold(0, kHour);
  const REFERENCE_TIME due = m_pRenderer->StreamTime() + kSoon;
  EXPECT_EQ(Finish(Deliver(1, due)), S_OK);
  EXPECT_EQ(Finish(Deliver(1, std::nullopt)), S_OK);
  // The stop time lies one unit before the start. The delivery succeeds at once but renders
  // nothing, which is why only two renderings are expected below.
  EXPECT_EQ(Finish(Deliver(1, kHour, /*duration=*/-1)), S_OK);

  m_graph->Control().Stop();
  EXPECT_EQ(Finish(distant), S_OK);
  EXPECT_THAT(m_pRenderer->Renderings(), ElementsAre(FieldsAre(2, Ge(due)), FieldsAre(2, Ge(due))));
}

TEST_F(MultiRenderer, RendersAtOnceWithoutAClock) {
  ASSERT_EQ(Query<IMediaFilter>(m_graph->Get())->SetSyncSource(nullptr), S_OK);
  StartRunning();
  EXPECT_EQ(Finish(Deliver(0, kHour)), S_OK);
  // With no clock there is nothing to wait for, so the completion is already there when this call
  // returns.
  EXPECT_EQ(m_sources[0]->Peer()->EndOfStream(), S_OK);
  EXPECT_EQ(m_pRenderer->Renderings().size(), 1u);
  EXPECT_EQ(m_graph->TakeCompletions(), 1);
}

TEST_F(MultiRenderer, CompletesAPauseWithTheFirstSampleAndHoldsItUntilTheGraphRuns) {
  EXPECT_EQ(m_graph->Control().Pause(), S_FALSE);
  EXPECT_EQ(GetState(10), VFW_S_STATE_INTERMEDIATE);
  const auto timed = Deliver(0, kSoon);
  EXPECT_EQ(GetState(kDeadlineMs), S_OK);
  // One sample on one pin has completed the pause, yet a sample on the other pin is still accepted
  // and held.
  const auto untimed = Hold(1, std::nullopt);
  EXPECT_THAT(m_pRenderer->Renderings(), IsEmpty());

  ASSERT_HRESULT_SUCCEEDED(m_graph->Control().Run());
  EXPECT_EQ(Finish(timed), S_OK);
  EXPECT_EQ(Finish(untimed), S_OK);
  // The pins render independently, so the order is open. Only the timed sample has an earliest
  // time.
  EXPECT_THAT(m_pRenderer->Renderings(),
              testing::UnorderedElementsAre(FieldsAre(1, Ge(kSoon)), FieldsAre(2, testing::_)));
}

TEST_F(MultiRenderer, RunsStraightFromStopped) {
  EXPECT_EQ(m_pRenderer->Run(0), S_OK);
  EXPECT_EQ(GetState(), S_OK);
  m_pRenderer->Stop();
}

TEST_F(MultiRenderer, SchedulesAWaitingSampleAnewAfterAPause) {
  StartRunning();
  const auto delivery = Hold(0, kHour);
  EXPECT_EQ(m_pRenderer->Pause(), S_OK);
  // Stream time restarts at 3599.8 s, 200 ms before the sample is due. Had the wait kept its old
  // schedule, the delivery would not return within the limit of Finish.
  EXPECT_EQ(m_pRenderer->RunAtStreamTime(kHour - kSoon), S_OK);
  EXPECT_EQ(Finish(delivery), S_OK);
  EXPECT_THAT(m_pRenderer->Renderings(), ElementsAre(FieldsAre(1, Ge(kHour))));
}

TEST_F(MultiRenderer, AFlushDropsTheSampleOfItsOwnPinOnly) {
  m_graph->Control().Pause();
  const auto flushed = Hold(0, 0);
  Flush(0);
  EXPECT_EQ(Finish(flushed), S_OK);
  // The flushed sample was the one that completed the pause, so the renderer waits for a sample
  // again.
  EXPECT_EQ(GetState(), VFW_S_STATE_INTERMEDIATE);

  const auto kept = Hold(0, 0);
  Flush(1);
  EXPECT_EQ(GetState(), S_OK);
  StartRunning();
  EXPECT_EQ(Finish(kept), S_OK);

  const auto scheduled = Hold(1, kHour);
  // There is no EndFlush here, so the pin stays in its flush and the next delivery fails instead
  // of waiting.
  m_sources[1]->Peer()->BeginFlush();
  EXPECT_EQ(Finish(scheduled), S_OK);
  EXPECT_EQ(Finish(Deliver(1, 0)), E_FAIL);
  EXPECT_THAT(m_pRenderer->Renderings(), ElementsAre(FieldsAre(1, testing::_)));
}

TEST_F(MultiRenderer, TheFirstEndIsReportedOnceForEachRunAndLastsUntilAFlush) {
  m_graph->Control().Pause();
  EXPECT_EQ(m_sources[0]->Peer()->EndOfStream(), S_OK);
  EXPECT_EQ(GetState(), S_OK);
  // An end completes the pause as a sample would, but it is reported only once the graph runs.
  EXPECT_EQ(m_graph->TakeCompletions(), 0);

  StartRunning();
  EXPECT_TRUE(WaitForCompletion());
  EXPECT_EQ(Finish(Deliver(1, 0)), S_OK);
  EXPECT_EQ(m_sources[1]->Peer()->EndOfStream(), S_OK);
  // The end on pin 0 counts for the whole renderer: the sample on pin 1 is accepted but not
  // rendered, and the second end adds no completion.
  EXPECT_EQ(m_graph->TakeCompletions(), 0);
  EXPECT_THAT(m_pRenderer->Renderings(), IsEmpty());

  StartRunning();
  EXPECT_TRUE(WaitForCompletion());

  // Flushing pin 0 lifts the end for both pins, so the sample on pin 1 is rendered this time.
  Flush(0);
  EXPECT_EQ(Finish(Deliver(1, 0)), S_OK);
  EXPECT_EQ(m_pRenderer->Renderings().size(), 1u);
}

TEST_F(MultiRenderer, TheEndWaitsForTheStopTimeOfTheLastSample) {
  StartRunning();
  EXPECT_EQ(Finish(Deliver(0, 0, kHour)), S_OK);
  m_sources[0]->Peer()->EndOfStream();
  EXPECT_EQ(m_graph->TakeCompletions(), 0);

  m_pRenderer->Pause();
  // Running resumes at 3599.6 s, 400 ms before the sample stops. The check below accepts a
  // completion from 3599.9 s on, which an end reported right at the restart would miss.
  m_pRenderer->RunAtStreamTime(kHour - 2 * kSoon);
  EXPECT_TRUE(WaitForCompletion());
  EXPECT_GE(m_pRenderer->StreamTime(), kHour - kSoon / 2);
}

TEST_F(MultiRenderer, AFlushForgetsWhenTheOldStreamWouldHaveEnded) {
  StartRunning();
  EXPECT_EQ(Finish(Deliver(0, 0, kHour)), S_OK);
  m_sources[0]->Peer()->EndOfStream();
  Flush(0);
  EXPECT_EQ(m_graph->TakeCompletions(), 0);
  // If the stop time of the flushed sample were still remembered, this end would wait for an hour
  // instead of completing within the call.
  m_sources[0]->Peer()->EndOfStream();
  EXPECT_EQ(m_graph->TakeCompletions(), 1);
}

TEST_F(MultiRenderer, APendingEndDoesNotOutliveTheGraph) {
  StartRunning();
  EXPECT_EQ(Finish(Deliver(0, 0, kHour)), S_OK);
  m_sources[0]->Peer()->EndOfStream();
  // The end still has most of an hour to wait. Whatever waits for it must be cancelled here, as a
  // reference it kept would leave the module locked.
  ReleaseGraph();
  EXPECT_FALSE(IsModuleLocked());
}

TEST_F(MultiRenderer, APinThatAClientHoldsKeepsTheRendererAlive) {
  const CComPtr<IPin> pListed = m_pRenderer->GetPin(0);
  const CComPtr<IPin> pRemoved = m_pRenderer->GetPin(1);
  ASSERT_EQ(m_graph->Disconnect(*m_sources[1]), S_OK);
  EXPECT_EQ(m_pRenderer->RemovePin(m_pRenderer->GetPin(1)), S_OK);
  // The token is a member of the renderer, so it expires when the renderer is destroyed. After
  // ReleaseGraph only the two pins held above can keep it from that.
  const std::weak_ptr<void> pLife = m_pRenderer->m_pLife;
  ReleaseGraph();
  ASSERT_FALSE(pLife.expired());

  const CMediaType type;
  for (IPin* pPin : {pListed, pRemoved}) {
    EXPECT_EQ(pPin->QueryAccept(&type), S_OK);
    EXPECT_EQ(pPin->Disconnect(), S_FALSE);
    EXPECT_EQ(pPin->EndOfStream(), VFW_E_WRONG_STATE);
    EXPECT_EQ(Query<IMemInputPin>(pPin)->Receive(nullptr), E_POINTER);
  }
}

// Nothing may hang, crash or be left behind, in whichever order these meet.
TEST_F(MultiRenderer, SurvivesChangesOfStateAndFlushesAmidSamplesAndEnds) {
  const CComPtr<IMediaSeeking> pSeeking = Query<IMediaSeeking>(m_pRenderer->GetOwner());
  StartRunning();

  const auto stream = [&](std::stop_token stop, TestSource* pSource) {
    for (int i = 1; !stop.stop_requested(); ++i) {
      // Just long enough for an end to need the timer.
      pSource->Deliver(Bytes{1}, m_pRenderer->StreamTime() + kUnitsPerMillisecond,
                       52 * kUnitsPerMillisecond);
      if (i % 50 == 0) pSource->Peer()->EndOfStream();
    }
  };
  std::jthread threads[] = {std::jthread(stream, m_sources[0]), std::jthread(stream, m_sources[1])};

  const std::function<void()> actions[] = {
      [&] { m_pRenderer->Stop(); },
      [&] { m_pRenderer->Pause(); },
      [&] { m_pRenderer->RunAtStreamTime(0); },
      [&] { m_pRenderer->RunAtStreamTime(kSoon); },
      [&] { Flush(0); },
      [&] { Flush(1); },
  };
  // Googletest supplies the seed, so the same choice of actions can be repeated, though the timing
  // of the threads still varies.
  std::minstd_rand random(testing::UnitTest::GetInstance()->random_seed());
  for (int i = 0; i < 600; ++i) {
    actions[random() % std::size(actions)]();
    Sleep(random() % 3);
  }
  for (std::jthread& thread : threads) thread.request_stop();
  // A paused renderer holds its samples, so without this stop a delivery could keep its thread
  // waiting and the join would not return.
  m_pRenderer->Stop();
  for (std::jthread& thread : threads) thread.join();

  const std::size_t renderings = m_pRenderer->Renderings().size();
  m_pRenderer->RunAtStreamTime(0);
  EXPECT_EQ(Finish(Deliver(0, 0)), S_OK);
  EXPECT_EQ(m_pRenderer->Renderings().size(), renderings + 1);
}

TEST(MultiRendererPins, AreMadeOnDemandUnderNamesThatStayUnique) {
  const CComPtr<RecordingRenderer> pRenderer = new RecordingRenderer(0);
  EXPECT_EQ(pRenderer->GetPinCount(), 1);
  EXPECT_EQ(GetPins(pRenderer).size(), 1u);
  EXPECT_EQ(pRenderer->GetPin(0)->GetName(), L"Input0");
  EXPECT_EQ(pRenderer->GetPin(1), nullptr);

  const CComPtr<CMultiRendererPin> pFirst = pRenderer->GetPin(0);
  ASSERT_EQ(pRenderer->AddPin(), S_OK);
  EXPECT_EQ(pRenderer->RemovePin(pFirst), S_OK);
  EXPECT_EQ(pRenderer->RemovePin(pFirst), S_FALSE);
  CMultiRendererPin* pThird = nullptr;
  ASSERT_EQ(pRenderer->AddPin(&pThird), S_OK);
  EXPECT_EQ(pRenderer->GetPin(0)->GetName(), L"Input1");
  // Numbers are not reused: with Input0 gone and Input1 present, taking the count of pins as the
  // next number would give a second Input1.
  EXPECT_EQ(pThird->GetName(), L"Input2");
}

TEST(MultiRendererPins, WithNoneConnectedARunIsCompleteAtOnce) {
  const CComPtr<RecordingRenderer> pRenderer = new RecordingRenderer(1);
  TestGraph graph(pRenderer);
  graph.ReportEveryCompletion();
  EXPECT_EQ(graph.Control().Run(), S_OK);
  EXPECT_EQ(graph.TakeCompletions(), 1);
}

TEST(OneShotTimer, FiresOrIsCancelledButAlwaysLetsGoOfItsCallback) {
  const auto pCalls = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 200; ++i) {
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(1, [pCalls] { ++*pCalls; }));
    // Sleeping for 0, 1 or 2 ms against a timer of 1 ms lets the destructor meet it before, around
    // and after its firing.
    Sleep(i % 3);
  }
  // Each callback holds a copy of the pointer, so a count of 1 shows that all 200 have been
  // destroyed.
  EXPECT_TRUE(WaitUntil([&] { return pCalls.use_count() == 1; }));

  *pCalls = 0;
  COneShotTimer timer;
  timer.Start(1, [pCalls] { ++*pCalls; });
  EXPECT_TRUE(WaitUntil([&] { return *pCalls == 1; }));
  EXPECT_FALSE(timer.IsPending());
}

}  // namespace
