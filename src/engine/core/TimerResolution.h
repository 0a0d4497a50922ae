#pragma once

#include <windows.h>

#include <mmsystem.h>

namespace Qelcaster {

// While one exists, the system's sleeps and multimedia timer are exact to a millisecond.
class CTimerResolution {
 public:
  CTimerResolution() { timeBeginPeriod(1); }
  ~CTimerResolution() { timeEndPeriod(1); }
  CTimerResolution(const CTimerResolution&) = delete;
  CTimerResolution& operator=(const CTimerResolution&) = delete;
};

}  // namespace Qelcaster
