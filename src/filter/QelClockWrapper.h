#pragma once

#include <windows.h>

#include <strmif.h>

#include <map>

#include "engine/core/QelClock.h"
#include "platform/ComPtr.h"
#include "platform/CritSec.h"

namespace QLC {

// The graph's clock as the engine uses it: times count from the start time, and a context is the
// handle of an event. The graph clock holds at most one advice for an event, and none once it has
// been taken away, so the event can then be closed. Any thread may call; the lock guards all.
class CQelClockWrapper final : public Qelcaster::IQelClock {
 public:
  ~CQelClockWrapper() override { SetClock(nullptr); }

  // Withdraws all advice that is pending, without setting the events.
  void SetClock(IReferenceClock* pClock);
  void SetStartTime(REFERENCE_TIME start);

  LONGLONG GetTime() override;
  void Advise(LONGLONG llTime, Callback pfnCallback, void* pContext) override;
  // Sets the event at once.
  void Cancel(void* pContext) override;
  void FireAll() override {}

 private:
  void Withdraw(DWORD_PTR& cookie);

  CCritSec m_lock;
  CComPtr<IReferenceClock> m_pClock;
  REFERENCE_TIME m_llStartTime = 0;
  // The last advice for each event, which may have fired since; 0 for none.
  std::map<HANDLE, DWORD_PTR> m_cookies;
};

}  // namespace QLC
