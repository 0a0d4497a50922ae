#pragma once

#include "platform/CritSec.h"

// Lets threads wait for a change of what a lock guards.
class CCondition {
 public:
  CCondition() = default;
  CCondition(const CCondition&) = delete;
  CCondition& operator=(const CCondition&) = delete;

  // The caller holds the lock, exactly once; it is let go for the wait.
  template <class Predicate>
  void WaitUntil(CCritSec* pLock, Predicate predicate) {
    while (!predicate()) SleepConditionVariableCS(&m_variable, &pLock->m_section, INFINITE);
  }

  void WakeAll() { WakeAllConditionVariable(&m_variable); }

 private:
  CONDITION_VARIABLE m_variable = CONDITION_VARIABLE_INIT;
};
