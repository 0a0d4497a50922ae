#pragma once

#include <atomic>

#include "engine/core/QelBaseModule.h"
#include "wintools/Events.h"

namespace Qelcaster {

// A module that may hold the streaming thread, which it does without a lock. It does so only
// from Run to the next Flush: a thread that came in later would have nobody to release it.
class CQelRateControl : public CQelBaseModule {
 public:
  ~CQelRateControl() override { m_waitEvent.Set(); }

  // S_OK whatever the next module makes of the data.
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  HRESULT Flush() override;
  HRESULT Run(LONGLONG llStartTime) override;

 protected:
  HRESULT ValidateConfig(const qelcaster_config& /*config*/) override { return S_OK; }
  void OnChangeConfig(const qelcaster_config& config) override;

  virtual void WaitForSendTime(DWORD dwLength, LONGLONG llTime) = 0;
  // Returns when the clock has reached that time, the timeout has run out or a flush has come.
  void WaitForClock(IQelClock& clock, LONGLONG llDue, DWORD dwTimeoutMs);

  bool MayWait() const { return m_bMayWait; }

  std::atomic<bool> m_bSyncPoint = false;
  std::atomic<bool> m_bPacing = false;
  std::atomic<bool> m_bSmoothing = false;
  std::atomic<DWORD> m_dwOwnBitRate = 0;

 private:
  std::atomic<bool> m_bMayWait = false;
  WinTools::syncObjects::CEventObj m_waitEvent{WinTools::syncObjects::EventReset::kAuto};
};

}  // namespace Qelcaster
