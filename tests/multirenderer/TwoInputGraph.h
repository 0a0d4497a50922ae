#pragma once

#include <gmock/gmock.h>

#include <array>
#include <future>

#include "multirenderer/MultiRenderer.h"
#include "platform/Module.h"
#include "platform/ReferenceTime.h"
#include "support/Bytes.h"
#include "support/TestGraph.h"
#include "support/Wait.h"

// A renderer that notes what it is given, and when.
class RecordingRenderer : public CMultiRenderer {
 public:
  struct Rendering {
    DWORD_PTR tag;
    REFERENCE_TIME streamTime;
  };

  explicit RecordingRenderer(DWORD dwPins) : CMultiRenderer(nullptr, CLSID_NULL, dwPins) {}

  std::vector<Rendering> Renderings() {
    const CAutoLock lock(&m_rendererLock);
    return m_renderings;
  }

  bool HoldsSample(int nPin) {
    const CAutoLock lock(&m_rendererLock);
    return GetPin(nPin)->GetRenderState().bHoldsSample;
  }

  REFERENCE_TIME StreamTime() {
    const CAutoLock lock(&m_rendererLock);
    REFERENCE_TIME now = m_llStartTime;
    if (m_pClock) m_pClock->GetTime(&now);
    return now - m_llStartTime;
  }

  // Runs with a start time of the test's choosing, which the graph would not allow.
  HRESULT RunAtStreamTime(REFERENCE_TIME streamTime) {
    return Run(m_llStartTime + StreamTime() - streamTime);
  }

  // For a weak pointer that tells whether the renderer is still there.
  const std::shared_ptr<void> m_pLife = std::make_shared<int>();

 private:
  HRESULT DoRenderSample(IMediaSample*, DWORD_PTR tag) override {
    const CAutoLock lock(&m_rendererLock);
    m_renderings.push_back({tag, StreamTime()});
    return S_OK;
  }

  std::vector<Rendering> m_renderings;
};

// The renderer in the system's graph, with a source on each of two pins that are tagged 1 and 2.
class TwoInputGraph : public testing::Test {
 protected:
  static constexpr REFERENCE_TIME kHour = 3600 * kUnitsPerSecond;

  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      m_pRenderer->GetPin(i)->SetTag(i + 1);
      m_sources[i] = &m_graph->AddSource(CMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_None));
      ASSERT_EQ(m_graph->Connect(*m_sources[i]), S_OK);
    }
    m_graph->ReportEveryCompletion();
  }

  // Every object holds the module's lock, so a reference that was left behind shows there.
  void TearDown() override {
    ReleaseGraph();
    EXPECT_TRUE(Support::WaitUntil([] { return !IsModuleLocked(); }));
  }

  void ReleaseGraph() {
    m_graph.reset();
    m_deliveries.clear();
    m_pRenderer.Reset();
  }

  // Delivers on a streaming thread of its own.
  std::shared_future<HRESULT> Deliver(int nInput, std::optional<REFERENCE_TIME> start,
                                      REFERENCE_TIME duration = 1) {
    return m_deliveries.emplace_back(std::async(std::launch::async, [=, this] {
      return m_sources[nInput]->Deliver(Support::Bytes{1}, start, duration);
    }));
  }

  // Returns once the sample is waiting in the renderer.
  std::shared_future<HRESULT> Hold(int nInput, std::optional<REFERENCE_TIME> start) {
    const std::shared_future<HRESULT> delivery = Deliver(nInput, start);
    EXPECT_TRUE(Support::WaitUntil([&] { return m_pRenderer->HoldsSample(nInput); }));
    return delivery;
  }

  // The limit is shorter than the renderer's own waits, after which it would look for itself.
  static HRESULT Finish(const std::shared_future<HRESULT>& delivery) {
    const bool bReturned = delivery.wait_for(std::chrono::seconds(8)) == std::future_status::ready;
    return bReturned ? delivery.get() : E_PENDING;
  }

  void Flush(int nInput) {
    EXPECT_EQ(m_sources[nInput]->Peer()->BeginFlush(), S_OK);
    EXPECT_EQ(m_sources[nInput]->Peer()->EndFlush(), S_OK);
  }

  // The graph runs only when its pause is complete, and pausing a paused renderer completes it.
  void StartRunning() {
    ASSERT_HRESULT_SUCCEEDED(m_graph->Control().Pause());
    ASSERT_EQ(m_pRenderer->Pause(), S_OK);
    ASSERT_HRESULT_SUCCEEDED(m_graph->Control().Run());
    ASSERT_TRUE(Support::WaitUntil([&] { return m_pRenderer->GetFilterState() == State_Running; }));
  }

  CComPtr<RecordingRenderer> m_pRenderer = new RecordingRenderer(2);
  std::optional<Support::TestGraph> m_graph{m_pRenderer.Get()};
  std::array<Support::TestSource*, 2> m_sources = {};

 private:
  // Joined only when the graph has stopped, so that a failing test does not hang.
  std::vector<std::shared_future<HRESULT>> m_deliveries;
};
