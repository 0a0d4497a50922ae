#pragma once

#include "engine/core/RingQueue.h"
#include "engine/core/TimerResolution.h"
#include "wintools/Locks.h"

namespace Qelcaster {

// A bit-rate meter over a sliding window, which one thread feeds and any may reset. It keeps one
// entry for each millisecond in which it was fed, so it never allocates after it has been made.
class ERateCalculator {
 public:
  explicit ERateCalculator(DWORD dwWindowMs);

  // Records the bytes and gives the rate in bit/s.
  DWORD AddData(DWORD dwBytes, DWORD dwTick = timeGetTime());
  // Records the bytes and gives the mean number of bits for each call.
  DWORD AddDataAverage(DWORD dwBytes, DWORD dwTick = timeGetTime());
  void Reset();

 private:
  struct Entry {
    DWORD dwTick;
    DWORD dwCalls;
    ULONGLONG ullBytes;
  };

  // Gives the milliseconds over which the listed bytes have come.
  DWORD Record(DWORD dwBytes, DWORD dwTick);

  const CTimerResolution m_resolution;
  const DWORD m_dwWindowMs;
  WinTools::syncObjects::CCritSecObj m_lock;
  CRingQueue<Entry> m_entries;
  ULONGLONG m_ullBytes = 0;
  ULONGLONG m_ullCalls = 0;
};

}  // namespace Qelcaster
