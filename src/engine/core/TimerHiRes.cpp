/*
 * Converts the performance counter to a common unit and polls it for short waits.
 */
#include "engine/core/TimerHiRes.h"

#include "engine/core/QelTime.h"

namespace Qelcaster {

// The frequency is fixed while the system runs, so one reading serves every conversion.
ETimerHiRes::ETimerHiRes() { QueryPerformanceFrequency(&m_frequency); }

LONGLONG ETimerHiRes::GetTime() const {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return Rescale(counter.QuadPart, kUnitsPerSecond, m_frequency.QuadPart);
}

void ETimerHiRes::WaitUntil(LONGLONG llTime) const {
  if (llTime > GetTime() + kUnitsPerSecond) return;
  while (GetTime() < llTime) Sleep(0);
}

}  // namespace Qelcaster
