/*
 * Runs the filter against a real UDP socket and checks which samples leave it, when, and in which
 * state. Test sources push the samples, often on threads of their own, and a receiver reads the
 * datagrams back, so a one-byte sample is recognized by its value. A filter paused from a stop
 * holds the delivering thread until a run lets the sample out or a stop or a flush drops it. The
 * later tests let a clock that is moved by hand decide when a sample is due, which makes the waits
 * exact.
 */
#include <winsock2.h>

#include <gmock/gmock.h>

#include <future>
#include <list>
#include <thread>

#include "filter/ManualClock.h"
#include "filter/MediaTypes.h"
#include "platform/ReferenceTime.h"
#include "support/ModuleTest.h"
#include "support/RtpPacket.h"
#include "support/Sockets.h"

namespace {

using namespace QelParam;
using namespace Support;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::IsEmpty;

// A program stream over raw UDP, which sends each small sample as one datagram.
class Streaming : public ModuleTest {
 protected:
  using Delivery = std::shared_future<HRESULT>;

  void SetUp() override { SendTo(m_receiver.GetPort(), QelValue::kRawUdp); }
  // Some tests change the filters' states behind the back of the graph.
  void TearDown() override {
    // Releases a thread that the filter still holds. The futures in m_deliveries come from
    // std::async, and the last one to let go of a thread waits for its end, so a held sample would
    // hang the test.
    m_pFilter->Stop();
    m_source.Stop();
  }

  // On a streaming thread of its own.
  Delivery Deliver(BYTE byte, std::optional<REFERENCE_TIME> start = std::nullopt) {
    // std::launch::async forces a thread; a deferred call would be neither held nor finished. The
    // list keeps a copy of the future, so a caller may ignore the result without waiting in the
    // destructor of a temporary.
    return m_deliveries.emplace_back(
        std::async(std::launch::async, [=, this] { return m_source.Deliver(Bytes{byte}, start); }));
  }

  static bool IsHeld(const Delivery& delivery) {
    // Nothing signals that a thread is held, so 200 ms without an end are taken for it, and each
    // true answer costs that time.
    return delivery.wait_for(200ms) == std::future_status::timeout;
  }

  static bool Returns(const Delivery& delivery) {
    // Ends as soon as the delivery does, so the whole deadline is spent just on a failure.
    return delivery.wait_for(1ms * kDeadlineMs) == std::future_status::ready;
  }

  UdpReceiver m_receiver;
  // Connected by the member's initializer, and so before SetUp chooses the port and the transport.
  TestSource& m_source = Connect(StreamType(MEDIASUBTYPE_MPEG2_PROGRAM));
  std::list<Delivery> m_deliveries;
};

TEST_F(Streaming, WhatIsDeliveredBeforeARunIsSentAtEveryRun) {
  // The second round shows that a stop brings the waiting back. The bytes differ, so a datagram
  // left over from the first round would be noticed, and both are valid as a TTL.
  for (const BYTE byte : {1, 2}) {
    ASSERT_HRESULT_SUCCEEDED(m_graph.Control().Pause());
    const Delivery delivery = Deliver(byte);
    EXPECT_TRUE(IsHeld(delivery));
    // The waiting thread holds no lock that a commit or a reader needs.
    EXPECT_EQ(m_params.Apply(kTtl, byte), S_OK);
    EXPECT_THAT(m_params.Get(kStatus), HasSubstr("OK."));

    RunGraph();
    EXPECT_EQ(m_receiver.Receive(), Bytes{byte});
    EXPECT_EQ(delivery.get(), S_OK);
    ASSERT_EQ(m_graph.Control().Stop(), S_OK);
  }
}

TEST_F(Streaming, AStopOrAFlushDropsTheSampleThatWaitsForTheRun) {
  m_graph.Control().Pause();
  EXPECT_TRUE(IsHeld(Deliver(1)));
  m_graph.Control().Stop();
  // Paused again at once: the thread with sample 1 may wake late, and even then it must give up
  // its sample and not wait for the next run.
  m_graph.Control().Pause();
  ASSERT_TRUE(Returns(m_deliveries.back()));

  EXPECT_TRUE(IsHeld(Deliver(2)));
  m_source.Peer()->BeginFlush();
  ASSERT_TRUE(Returns(m_deliveries.back()));
  // During a flush a delivery returns without waiting for a run.
  ASSERT_TRUE(Returns(Deliver(3)));
  m_source.Peer()->EndFlush();

  EXPECT_TRUE(IsHeld(Deliver(4)));
  RunGraph();
  // The first datagram to arrive carries 4, so none of the dropped samples was sent before it.
  EXPECT_EQ(m_receiver.Receive(), Bytes{4});
}

TEST_F(Streaming, ARunWithoutAPauseStartsTheEngineAndAPauseDoesNotHaltIt) {
  m_source.Pause();
  // Called on the filter itself, because the graph would go through a pause on its way to running.
  ASSERT_EQ(m_pFilter->Run(0), S_OK);
  Deliver(1);
  EXPECT_EQ(m_receiver.Receive(), Bytes{1});

  // A pause after a run differs from one after a stop: sample 2 still goes out.
  ASSERT_EQ(m_pFilter->Pause(), S_OK);
  Deliver(2);
  EXPECT_EQ(m_receiver.Receive(), Bytes{2});
}

TEST_F(Streaming, ARunThatFailsLeavesTheFilterAsItWas) {
  // The top-level domain .invalid is reserved and does not resolve, so the destination cannot be
  // found.
  ASSERT_EQ(m_params.Apply(kAddress, L"nowhere.invalid"), S_OK);
  // Starts with a value that the filter must not report, so a GetState that writes nothing cannot
  // pass.
  FILTER_STATE state = State_Running;
  EXPECT_TRUE(FAILED(m_pFilter->Run(0)));
  m_pFilter->GetState(0, &state);
  EXPECT_EQ(state, State_Stopped);

  m_graph.Control().Pause();
  const Delivery delivery = Deliver(1);
  EXPECT_TRUE(FAILED(m_pFilter->Run(0)));
  m_pFilter->GetState(0, &state);
  EXPECT_EQ(state, State_Paused);
  EXPECT_THAT(m_params.Get(kStatus), testing::HasSubstr("Invalid destination."));

  ASSERT_EQ(m_params.Apply(kAddress, L"127.0.0.1"), S_OK);
  EXPECT_EQ(m_pFilter->Run(0), S_OK);
  // Sample 1 has waited through the failed run and goes out with the one that succeeds.
  EXPECT_EQ(m_receiver.Receive(), Bytes{1});
}

TEST_F(Streaming, EachPinsEndSendsItsLastUnitAndOneCompletion) {
  TestSource& second = Connect(StreamType(MEDIASUBTYPE_MPEG2_TRANSPORT));
  m_graph.ReportEveryCompletion();
  RunGraph();

  // Fewer than make a datagram.
  Bytes packets(3 * 188);
  // A transport stream packet has 188 bytes and begins with 0x47. Three make 564 bytes, less than
  // the default of seven packets, so they stay in the filter until the pin's stream ends.
  packets[0] = packets[188] = packets[376] = 0x47;
  second.Deliver(packets);
  EXPECT_EQ(second.Peer()->EndOfStream(), S_OK);
  EXPECT_EQ(m_graph.TakeCompletions(), 1);
  EXPECT_EQ(m_receiver.Receive(), packets);

  // The other pin ends separately and must report a completion of its own.
  m_source.Peer()->EndOfStream();
  EXPECT_EQ(m_graph.TakeCompletions(), 1);
}

TEST_F(Streaming, AStreamGetsTheIdThatIsSetWhenItConnectsOrARandomOne) {
  SendTo(m_receiver.GetPort(), QelValue::kRtpOverUdp);
  // Connected while the ssrc is still 0, as m_source was, which asks for a random id. The 1234
  // applied next must reach neither of them, or their ids would be equal.
  TestSource& random = Connect(StreamType(MEDIASUBTYPE_MPEG2_PROGRAM));
  m_params.Apply(kVideoSsrc, 1234);
  TestSource& chosen = Connect(StreamType(MEDIASUBTYPE_MPEG2_PROGRAM));
  RunGraph();

  const auto idOf = [&](TestSource& source) {
    // The sources share one receiver, so each sample is read back before the next is sent.
    source.Deliver(Bytes{1}, 0);
    return RtpPacket::Parse(m_receiver.Receive().value()).dwSsrc;
  };
  EXPECT_EQ(idOf(chosen), 1234u);
  EXPECT_NE(idOf(random), idOf(m_source));
}

TEST_F(Streaming, TheLiveValuesComeFromTheEngine) {
  RunGraph();
  // The rate is measured, so data has to keep flowing until it shows.
  EXPECT_TRUE(WaitUntil([&] {
    m_source.Deliver(RandomBytes(1000));
    return m_params.Get(kBitrate) != "0";
  }));
  CComVariant value;
  EXPECT_EQ(m_params->GetValue(&kBufferUsage, &value), S_OK);
  EXPECT_EQ(value.vt, VT_R4);

  m_graph.Control().Stop();
  m_graph.Disconnect(m_source);
  // Without a connection there is no value to give: the result is S_FALSE, and the float left from
  // the call above must be cleared.
  EXPECT_EQ(m_params->GetValue(&kBitrate, &value), S_FALSE);
  EXPECT_EQ(value.vt, VT_EMPTY);
}

TEST_F(Streaming, NoThreadHangsOrCrashesWhileAllCallAtOnce) {
  // A queue that is soon full, so that the streaming threads often wait inside the engine.
  m_params.Apply(kBufferSize, 12'000);
  TestSource& second = Connect(StreamType(MEDIASUBTYPE_MPEG1System));
  RunGraph();

  const auto repeat = [](auto action) {
    // A jthread asks for a stop and joins when it is destroyed, so the loop needs no other end.
    // The sleep alternates between 1 and 0 ms, which varies how the threads interleave.
    return std::jthread([action](std::stop_token stop) {
      for (int i = 0; !stop.stop_requested(); ++i, Sleep(i % 2)) action(i);
    });
  };
  std::atomic<int> nReceived = 0;
  // Unlike a real source, this goes on when it is stopped and even when it is disconnected.
  const auto stream = [&](TestSource& source) {
    // Input, pin and sample are fetched once, before the thread starts, so the loop does not look
    // them up in a connection that the main thread is taking apart.
    return repeat([&nReceived, pInput = source.Pin().m_pInput, pPin = CComPtr(source.Peer()),
                   pSample = source.MakeSample(Bytes(5000))](int i) {
      pInput->Receive(pSample);
      ++nReceived;
      if (i % 50 == 0) pPin->EndOfStream();
    });
  };
  const CComPtr<IPin> pFirstPin = m_source.Peer();
  const CComPtr<IPin> pSecondPin = second.Peer();
  const CMediaType type = StreamType(MEDIASUBTYPE_MPEG1System);
  const std::jthread threads[] = {
      stream(m_source),
      stream(second),
      repeat([&](int i) { i % 2 ? pFirstPin->EndFlush() : pFirstPin->BeginFlush(); }),
      repeat([&](int i) {
        // A refused change would stay pending and go into the next commit, so it is given up.
        if (FAILED(m_params.Apply(kTransport, i % 2))) m_params->DeclineChanges();
      }),
      repeat([&](int) {
        for (const GUID& id : {kStatus, kSdp, kBitrate, kBufferUsage, kAddress}) m_params.Get(id);
      }),
  };

  for (int i = 0; i < 12; ++i) {
    // A pin can be disconnected only while its filter is stopped.
    EXPECT_EQ(m_pFilter->Stop(), S_OK);
    EXPECT_EQ(pSecondPin->Disconnect(), S_OK);
    EXPECT_EQ(pSecondPin->ReceiveConnection(&second.Pin(), &type), S_OK);
    // The first round pauses a stopped filter, the second a running one.
    for (int nRun = 0; nRun < 2; ++nRun) {
      EXPECT_EQ(m_pFilter->Pause(), S_OK);
      EXPECT_EQ(m_pFilter->Run(0), S_OK);
      const int nBefore = nReceived;
      // At least five more calls must come back, which shows that the streaming threads are not
      // all stuck.
      EXPECT_TRUE(WaitUntil([&] { return nReceived > nBefore + 4; }));
    }
  }
  // Frees the threads that wait inside the engine; otherwise the joins at the end of the scope
  // might not finish.
  m_pFilter->Stop();
}

// Sends at the times of the graph's clock, which stands still unless the test moves it.
class Pacing : public Streaming {
 protected:
  static constexpr REFERENCE_TIME kStart = 10 * kUnitsPerSecond;

  void SetUp() override {
    Streaming::SetUp();
    // Rate control is off by default. With it on, samples wait on the clock that is set next.
    m_params.Apply(kControlSendRate, QelValue::kSendRateControlOn);
    m_pFilter->SetSyncSource(m_pClock);
    m_source.Pause();
  }

  bool WaitsFor(REFERENCE_TIME due) {
    // True when exactly one wait is registered, and for that time.
    return WaitUntil([&] { return m_pClock->GetPendingTimes() == std::vector{due}; });
  }

  const CComPtr<ManualClock> m_pClock = new ManualClock;
};

TEST_F(Pacing, ASampleLeavesAtItsTimeUnlessItHasOnlyAStartOrThereIsNoClock) {
  ASSERT_EQ(m_pFilter->Run(kStart), S_OK);
  Deliver(1, 500);
  // Due at the start of the run plus the sample's own time.
  ASSERT_TRUE(WaitsFor(kStart + 500));
  m_pClock->MoveTo(kStart + 500);
  EXPECT_EQ(m_receiver.Receive(), Bytes{1});
  const DWORD_PTR advised = m_pClock->CountAdvice();

  const CComPtr<IMediaSample> pSample = m_source.MakeSample(Bytes{2});
  // The clock stands at 500, so 600 lies ahead, and a sample with both times would wait. With a
  // start but no end it must go at once.
  REFERENCE_TIME start = 600;
  pSample->SetTime(&start, nullptr);
  m_source.Deliver(pSample);
  EXPECT_EQ(m_receiver.Receive(), Bytes{2});

  m_pFilter->Pause();
  m_pFilter->SetSyncSource(nullptr);
  m_pFilter->Run(kStart);
  Deliver(3, 700);
  EXPECT_EQ(m_receiver.Receive(), Bytes{3});
  // The count has not grown since sample 1, so both later samples went out without a wait on the
  // clock.
  EXPECT_EQ(m_pClock->CountAdvice(), advised);
}

TEST_F(Pacing, AWaitWithoutEndHoldsUpNeitherTheHostNorAStop) {
  // A byte a second.
  m_params.Set(kUseSyncPoint, QelValue::kOff);
  m_params.Apply(kMaxBitrate, 8);
  ASSERT_EQ(m_pFilter->Run(kStart), S_OK);
  const Delivery delivery = Deliver(1);
  // Eight bits at 8 bits a second take one second. The clock stands still, so the wait does not
  // end by itself, and a commit that needed its end would hang here.
  ASSERT_TRUE(WaitsFor(kStart + kUnitsPerSecond));
  EXPECT_EQ(m_params.Apply(kTtl, 2), S_OK);
  EXPECT_THAT(m_params.Get(kStatus), HasSubstr("OK."));

  EXPECT_EQ(m_pFilter->Stop(), S_OK);
  EXPECT_THAT(m_pClock->GetPendingTimes(), IsEmpty());
  EXPECT_TRUE(Returns(delivery));
}

TEST_F(Pacing, ARunAfterAPauseLetsNoSampleSlipPastTheClock) {
  m_params.Set(kUseSyncPoint, QelValue::kOff);
  m_params.Apply(kMaxBitrate, 8);
  ASSERT_EQ(m_pFilter->Run(kStart), S_OK);
  std::atomic<int> nDelivered = 0;
  // The limit of 100 ends the loop if samples do slip past the clock.
  m_deliveries.emplace_back(std::async(std::launch::async, [&] {
    while (nDelivered < 100 && m_source.Deliver(Bytes{1}) == S_OK) ++nDelivered;
    return S_OK;
  }));
  EXPECT_TRUE(WaitsFor(kStart + kUnitsPerSecond));

  m_pFilter->Pause();
  m_pFilter->Run(2 * kStart);
  // The clock has not moved. The waiting sample has returned, and the next one has to wait a full
  // second from the new start.
  EXPECT_TRUE(WaitsFor(2 * kStart + kUnitsPerSecond));
  // Only the one that was waiting.
  EXPECT_EQ(nDelivered, 1);
  m_pFilter->Stop();
  // Waits for the thread, which refers to nDelivered on this stack. The stop has to come first, or
  // the thread would still be waiting for the clock.
  m_deliveries.clear();
}

}  // namespace
