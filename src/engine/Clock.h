#pragma once

#include <map>

#include "engine/core/QelClock.h"
#include "wintools/ClockEvent.h"
#include "wintools/ThreadCtrl.h"

namespace Qelcaster {

// A clock that counts from its start, with a thread that polls the multimedia timer every
// millisecond. The lock guards the time and the advices, and is held while a callback runs.
class CClock final : public IQelClock, public WinTools::CThreadCtrl {
 public:
  using CClockEvent = ::CClockEvent;

  ~CClock() override;

  LONGLONG GetTime() override;
  // Calls back at once when the time has been reached or the clock does not run.
  void Advise(LONGLONG llTime, Callback pfnCallback, void* pContext) override;
  // Only the earliest advice for the context.
  void Cancel(void* pContext) override;
  // The advices stay, and fire again in their time.
  void FireAll() override;

  // Counts from 0 again, also when the clock runs already.
  HRESULT Start() override;
  // Stops a running clock, as Stop does, but also fires and removes its advices.
  void Reset();

 private:
  HRESULT process() override;
  void FireUpTo(LONGLONG llTime);

  WinTools::syncObjects::CCritSecObj m_lock;
  std::multimap<LONGLONG, CClockEvent> m_events;
  LONGLONG m_llTime = 0;
  DWORD m_dwLastTick = 0;
};

}  // namespace Qelcaster
