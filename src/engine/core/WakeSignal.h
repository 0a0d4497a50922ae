#pragma once

#include <atomic>

#include "wintools/Events.h"

namespace Qelcaster {

// Wakes the one thread that works through a queue. While that thread is busy, which is when
// packets come thick and fast, waking it costs no system call.
class CWakeSignal {
 public:
  // Sleeps unless there is something to do. May return without cause.
  template <class Condition>
  void SleepUnless(Condition hasWork) {
    m_bSleeping = true;
    if (!hasWork()) m_event.Wait();
    m_bSleeping = false;
  }

  // To be called after the sleeper's condition has been made true.
  void Wake() {
    if (m_bSleeping.exchange(false)) m_event.Set();
  }

 private:
  std::atomic<bool> m_bSleeping = false;
  WinTools::syncObjects::CEventObj m_event{WinTools::syncObjects::EventReset::kAuto};
};

}  // namespace Qelcaster
