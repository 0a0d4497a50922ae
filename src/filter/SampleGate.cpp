/*
 * Keeps the state that a streaming thread waits on; a setter changes it under the lock and wakes
 * the waiters to test it again.
 */
#include "filter/SampleGate.h"

namespace QLC {

void CSampleGate::SetAdmission(Admission admission) {
  const CAutoLock lock(&m_lock);
  m_admission = admission;
  if (admission == Admission::kDrop) {
    // A flag left set would make WaitUntilOpen drop samples in the next kHold instead of waiting.
    m_bFlushing = false;
    ++m_nDiscards;
  }
  m_changed.WakeAll();
}

void CSampleGate::SetFlushing(bool bFlushing) {
  const CAutoLock lock(&m_lock);
  m_bFlushing = bFlushing;
  if (bFlushing) ++m_nDiscards;
  m_changed.WakeAll();
}

bool CSampleGate::IsOpen() const {
  const CAutoLock lock(&m_lock);
  return m_admission == Admission::kPass;
}

bool CSampleGate::WaitUntilOpen() {
  const CAutoLock lock(&m_lock);
  const unsigned nDiscards = m_nDiscards;
  m_changed.WaitUntil(&m_lock, [&] {
    return m_admission != Admission::kHold || m_bFlushing || m_nDiscards != nDiscards;
  });
  return m_admission == Admission::kPass && m_nDiscards == nDiscards;
}

}  // namespace QLC
