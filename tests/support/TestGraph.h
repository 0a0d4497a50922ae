#pragma once

#include <vector>

#include "support/TestSource.h"

namespace Support {

std::vector<CComPtr<IPin>> GetPins(IBaseFilter* pFilter);

// The system's filter graph, empty.
CComPtr<IFilterGraph> MakeGraph();

// Puts one renderer and the sources that feed it into a graph, and leaves the graph empty again.
class TestGraph {
 public:
  explicit TestGraph(IBaseFilter* pRenderer, IFilterGraph* pGraph = MakeGraph());
  ~TestGraph();

  IFilterGraph* operator->() const { return m_pGraph; }
  IFilterGraph* Get() const { return m_pGraph; }
  IMediaControl& Control() const { return *m_pControl; }

  // The graph owns the source.
  TestSource& AddSource(CMediaType type);
  // To the renderer's first free pin.
  HRESULT Connect(TestSource& source);
  HRESULT Disconnect(TestSource& source);

  // From now on the graph passes on every EC_COMPLETE, in place of one for all renderers.
  void ReportEveryCompletion();
  // Takes the events that are waiting and counts those that are EC_COMPLETE.
  int TakeCompletions();

 private:
  CComPtr<IBaseFilter> m_pRenderer;
  CComPtr<IFilterGraph> m_pGraph;
  CComPtr<IMediaControl> m_pControl;
  CComPtr<IMediaEvent> m_pEvents;
};

}  // namespace Support
