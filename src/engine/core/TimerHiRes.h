#pragma once

#include <windows.h>

namespace Qelcaster {

// The performance counter, in units of 100 ns.
class ETimerHiRes {
 public:
  ETimerHiRes();

  LONGLONG GetTime() const;
  // Spins until that time, unless it is more than a second away.
  void WaitUntil(LONGLONG llTime) const;

 private:
  LARGE_INTEGER m_frequency;
};

}  // namespace Qelcaster
