#pragma once

#include <windows.h>

namespace Qelcaster {

// The clock against which modules time their waits, in units of 100 ns.
class IQelClock {
 public:
  using Callback = void (*)(void* pContext);

  virtual ~IQelClock() = default;

  // kNoTime when there is no clock behind this one.
  virtual LONGLONG GetTime() = 0;

  // When the time has come, a clock either calls the callback with the context or sets the
  // context as an event. A module that waits suits both: it passes SignalEvent and its event.
  virtual void Advise(LONGLONG llTime, Callback pfnCallback, void* pContext) = 0;
  // Ends the advice that is pending for this context.
  virtual void Cancel(void* pContext) = 0;
  virtual void FireAll() = 0;
};

// Sets the event whose handle is the context, if there is one.
void SignalEvent(void* pContext);

}  // namespace Qelcaster
