/*
 * Builds a DirectShow graph round one renderer, to which tests connect sources and from which they
 * read completion events. The renderer goes in first, each source is added and then connected, and
 * the destructor stops the graph before it takes the filters out.
 */
#include "support/TestGraph.h"

#include <stdexcept>

#include "platform/Result.h"

namespace Support {

std::vector<CComPtr<IPin>> GetPins(IBaseFilter* pFilter) {
  std::vector<CComPtr<IPin>> pins;
  CComPtr<IEnumPins> pEnum;
  if (FAILED(pFilter->EnumPins(&pEnum))) return pins;
  for (CComPtr<IPin> pPin; pEnum->Next(1, &pPin, nullptr) == S_OK;) pins.push_back(pPin);
  return pins;
}

CComPtr<IFilterGraph> MakeGraph() {
  CComPtr<IFilterGraph> pGraph;
  if (FAILED(pGraph.CreateInstance(CLSID_FilterGraph)))
    throw std::runtime_error("cannot make a filter graph");
  return pGraph;
}

TestGraph::TestGraph(IBaseFilter* pRenderer, IFilterGraph* pGraph)
    : m_pRenderer(pRenderer), m_pGraph(pGraph) {
  if (FAILED(m_pGraph->AddFilter(pRenderer, L"Renderer"))) {
    throw std::runtime_error("cannot put the renderer into a filter graph");
  }
  m_pControl = Query<IMediaControl>(m_pGraph);
  m_pGraph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_pEvents));
}

TestGraph::~TestGraph() {
  m_pControl->Stop();
  CComPtr<IEnumFilters> pEnum;
  if (FAILED(m_pGraph->EnumFilters(&pEnum))) return;
  CComPtr<IBaseFilter> pFilter;
  while (pEnum->Next(1, &pFilter, nullptr) == S_OK && SUCCEEDED(m_pGraph->RemoveFilter(pFilter))) {
    // A removal puts the enumerator out of step with the graph, so it starts again at the first
    // filter left. A removal that fails ends the loop, which would otherwise meet the same filter
    // for ever.
    pEnum->Reset();
  }
}

TestSource& TestGraph::AddSource(CMediaType type) {
  // This reference frees the source if adding it throws. Later the graph's own reference keeps the
  // returned object alive.
  const CComPtr<TestSource> pSource = new TestSource(std::move(type));
  if (FAILED(m_pGraph->AddFilter(pSource, nullptr)))
    throw std::runtime_error("cannot add a source");
  return *pSource;
}

HRESULT TestGraph::Connect(TestSource& source) {
  for (const CComPtr<IPin>& pPin : GetPins(m_pRenderer)) {
    CComPtr<IPin> pPeer;
    // ConnectedTo fails on a pin without a peer, which marks it as free.
    if (FAILED(pPin->ConnectedTo(&pPeer))) {
      return m_pGraph->ConnectDirect(&source.Pin(), pPin, nullptr);
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT TestGraph::Disconnect(TestSource& source) {
  // Each end is disconnected by its own call. The peer goes first, as it can only be found through
  // the source pin while that is still connected.
  RETURN_IF_FAILED(m_pGraph->Disconnect(source.Peer()));
  return m_pGraph->Disconnect(&source.Pin());
}

void TestGraph::ReportEveryCompletion() { m_pEvents->CancelDefaultHandling(EC_COMPLETE); }

int TestGraph::TakeCompletions() {
  int nCompletions = 0;
  LONG lCode = 0;
  LONG_PTR first = 0;
  LONG_PTR second = 0;
  // A timeout of 0 ends the loop once the queue is empty. Events of other kinds are dropped, but
  // their parameters need freeing too.
  while (m_pEvents->GetEvent(&lCode, &first, &second, 0) == S_OK) {
    if (lCode == EC_COMPLETE) ++nCompletions;
    m_pEvents->FreeEventParams(lCode, first, second);
  }
  return nCompletions;
}

}  // namespace Support
