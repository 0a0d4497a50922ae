/*
 * Walks the graph's filters one by one and traces the clocks among them; the first failure ends
 * the walk and is returned.
 */
#include "logging/DumpFilterGraph.h"

#include "logging/Logging.h"
#include "platform/ComPtr.h"
#include "wintools/Strings.h"

namespace {

HRESULT DumpFilter(IBaseFilter* pFilter) {
  const CComPtr<IReferenceClock> pClock = Query<IReferenceClock>(pFilter);
  if (!pClock) return S_OK;

  CComPtr<IReferenceClock> pSyncSource;
  LOG_AND_RETURN_IF_FAILED(pFilter->GetSyncSource(&pSyncSource));
  LOG_TRACE(1, "%s", pSyncSource.Get() == pClock.Get() ? "\tCLOCK GENERATE" : "\tclock");

  FILTER_INFO info;
  LOG_AND_RETURN_IF_FAILED(pFilter->QueryFilterInfo(&info));
  // QueryFilterInfo adds a reference to the graph, which would otherwise leak.
  if (info.pGraph) info.pGraph->Release();
  LOG_TRACE(1, "%s", WideToAnsi(info.achName).c_str());
  return S_OK;
}

}  // namespace

HRESULT DumpFilterGraph(IFilterGraph* pGraph) {
  if (!pGraph) return LOG_IF_FAILED(E_POINTER);
  CComPtr<IEnumFilters> pFilters;
  LOG_AND_RETURN_IF_FAILED(pGraph->EnumFilters(&pFilters));

  CComPtr<IBaseFilter> pFilter;
  HRESULT hr;
  while ((hr = LOG_IF_FAILED(pFilters->Next(1, &pFilter, nullptr))) == S_OK) {
    if (hr = DumpFilter(pFilter); FAILED(hr)) break;
  }
  // The walk ends normally with S_FALSE from Next, which the caller gets as S_OK.
  return FAILED(hr) ? hr : S_OK;
}
