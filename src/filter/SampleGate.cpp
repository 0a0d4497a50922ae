#include "filter/SampleGate.h"

namespace QLC {

void CSampleGate::SetAdmission(Admission admission) {
  const std::lock_guard lock(m_mutex);
  m_admission = admission;
  if (admission == Admission::kDrop) {
    m_bFlushing = false;
    ++m_nDiscards;
  }
  m_changed.notify_all();
}

void CSampleGate::SetFlushing(bool bFlushing) {
  const std::lock_guard lock(m_mutex);
  m_bFlushing = bFlushing;
  if (bFlushing) ++m_nDiscards;
  m_changed.notify_all();
}

bool CSampleGate::IsOpen() const {
  const std::lock_guard lock(m_mutex);
  return m_admission == Admission::kPass;
}

bool CSampleGate::WaitUntilOpen() {
  std::unique_lock lock(m_mutex);
  const unsigned nDiscards = m_nDiscards;
  m_changed.wait(lock, [&] {
    return m_admission != Admission::kHold || m_bFlushing || m_nDiscards != nDiscards;
  });
  return m_admission == Admission::kPass && m_nDiscards == nDiscards;
}

}  // namespace QLC
