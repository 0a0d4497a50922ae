/*
 * Queues byte counts with their ticks and keeps their sum, so that the rate is that sum over the
 * span from the oldest entry to the newest.
 */
#include "engine/core/QelRateCalculator.h"

#include "engine/core/BitRate.h"

namespace Qelcaster {

using WinTools::syncObjects::CAutoLockCS;

void CQelRateCalculator::AddData(DWORD dwBytes, ULONGLONG ullTick) {
  const CAutoLockCS lock(&m_lock);
  m_entries.Push({dwBytes, ullTick});
  m_ullBytes += dwBytes;

  // The 1,001st entry of a single tick pushes out the first, so entries without a span cannot grow
  // the queue.
  if (GetSpan() == 0 && m_entries.GetCount() > kMaxEntriesOfOneTick) DropOldest();
  while (!m_entries.IsEmpty() && GetSpan() >= m_dwWindowMs) DropOldest();
}

DWORD CQelRateCalculator::GetRate() {
  const CAutoLockCS lock(&m_lock);
  return m_entries.IsEmpty() ? 0 : GetBitRate(m_ullBytes, GetSpan());
}

void CQelRateCalculator::Reset() {
  const CAutoLockCS lock(&m_lock);
  m_entries.Clear();
  m_ullBytes = 0;
}

void CQelRateCalculator::DropOldest() {
  m_ullBytes -= m_entries.Oldest().dwBytes;
  m_entries.Pop();
}

}  // namespace Qelcaster
