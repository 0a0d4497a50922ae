#pragma once

#include "platform/Condition.h"

namespace QLC {

enum class Admission {
  kDrop,  // The filter is stopped.
  kHold,  // The engine is about to run, and would discard what it got before.
  kPass,
};

// Where a pin's streaming thread waits, holding no lock, until the engine can take its sample.
// Any thread may call; the lock guards all.
class CSampleGate {
 public:
  void SetAdmission(Admission admission);
  // No sample is held during a flush.
  void SetFlushing(bool bFlushing);

  bool IsOpen() const;
  // False when the sample is to be dropped.
  bool WaitUntilOpen();

 private:
  mutable CCritSec m_lock;
  CCondition m_changed;
  Admission m_admission = Admission::kDrop;
  bool m_bFlushing = false;
  // Counts stops and flushes, for one may be over by the time that a waiting thread wakes.
  unsigned m_nDiscards = 0;
};

}  // namespace QLC
