#include "engine/core/RateCalculator.h"

#include "engine/core/BitRate.h"

namespace Qelcaster {

using WinTools::syncObjects::CAutoLockCS;

ERateCalculator::ERateCalculator(DWORD dwWindowMs)
    : m_dwWindowMs(dwWindowMs), m_entries(std::size_t{dwWindowMs} + 1) {}

DWORD ERateCalculator::AddData(DWORD dwBytes, DWORD dwTick) {
  const CAutoLockCS lock(&m_lock);
  const DWORD dwSpan = Record(dwBytes, dwTick);
  return GetBitRate(m_ullBytes, dwSpan);
}

DWORD ERateCalculator::AddDataAverage(DWORD dwBytes, DWORD dwTick) {
  const CAutoLockCS lock(&m_lock);
  const DWORD dwSpan = Record(dwBytes, dwTick);
  return dwSpan == 0 ? 0 : SaturateRate(8.0 * m_ullBytes / m_ullCalls);
}

void ERateCalculator::Reset() {
  const CAutoLockCS lock(&m_lock);
  m_entries.Clear();
  m_ullBytes = 0;
  m_ullCalls = 0;
}

// The span reaches back to the oldest entry in the window. When there is none it reaches to the
// last one that has left, and on a fresh meter to tick 0, which makes the rate next to nothing.
DWORD ERateCalculator::Record(DWORD dwBytes, DWORD dwTick) {
  DWORD dwSpan = dwTick;
  while (!m_entries.IsEmpty()) {
    const Entry& oldest = m_entries.Oldest();
    dwSpan = dwTick - oldest.dwTick;
    if (dwSpan <= m_dwWindowMs) break;
    m_ullBytes -= oldest.ullBytes;
    m_ullCalls -= oldest.dwCalls;
    m_entries.Pop();
  }

  if (m_entries.IsEmpty() || m_entries.Newest().dwTick != dwTick) m_entries.Push({dwTick, 0, 0});
  m_entries.Newest().ullBytes += dwBytes;
  ++m_entries.Newest().dwCalls;
  m_ullBytes += dwBytes;
  ++m_ullCalls;
  return dwSpan;
}

}  // namespace Qelcaster
