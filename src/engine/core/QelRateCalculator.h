#pragma once

#include "engine/core/RingQueue.h"
#include "wintools/Locks.h"

namespace Qelcaster {

// A bit-rate meter that can be read without being fed, and that leaves the system's timer as
// coarse as it is. Any thread may use it.
class CQelRateCalculator {
 public:
  explicit CQelRateCalculator(DWORD dwWindowMs) : m_dwWindowMs(dwWindowMs) {}

  void AddData(DWORD dwBytes, ULONGLONG ullTick = GetTickCount64());
  // In bit/s; 0 until it has been fed at two different ticks.
  DWORD GetRate();
  void Reset();

 private:
  struct Entry {
    DWORD dwBytes;
    ULONGLONG ullTick;
  };

  static constexpr std::size_t kMaxEntriesOfOneTick = 1000;

  ULONGLONG GetSpan() { return m_entries.Newest().ullTick - m_entries.Oldest().ullTick; }
  void DropOldest();

  const DWORD m_dwWindowMs;
  WinTools::syncObjects::CCritSecObj m_lock;
  CRingQueue<Entry> m_entries{kMaxEntriesOfOneTick + 1};
  ULONGLONG m_ullBytes = 0;
};

}  // namespace Qelcaster
