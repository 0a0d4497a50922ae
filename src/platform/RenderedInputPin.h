#pragma once

#include "platform/BaseFilter.h"
#include "platform/BaseInputPin.h"

// An input pin at which a stream ends. It reports that end to the graph with EC_COMPLETE, once,
// and not before the filter runs. The filter's lock guards both flags.
class CRenderedInputPin : public CBaseInputPin {
 public:
  CRenderedInputPin(CBaseFilter* pFilter, CCritSec* pLock, std::wstring name);

  // IPin
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP EndFlush() override;

  HRESULT Active() override;
  HRESULT Run(REFERENCE_TIME start) override;

 private:
  CBaseFilter& Filter() const { return *static_cast<CBaseFilter*>(m_pFilter); }
  void ReportEnd();
  void ForgetEnd();

  bool m_bEnded = false;
  bool m_bEndReported = false;
};
