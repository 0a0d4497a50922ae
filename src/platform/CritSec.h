#pragma once

#include <windows.h>

// A re-entrant lock.
class CCritSec {
 public:
  CCritSec() { InitializeCriticalSection(&m_section); }
  ~CCritSec() { DeleteCriticalSection(&m_section); }
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock() { EnterCriticalSection(&m_section); }
  void Unlock() { LeaveCriticalSection(&m_section); }

 private:
  friend class CCondition;

  CRITICAL_SECTION m_section;
};

// Holds a lock for the length of a scope. Given no lock, it does nothing.
class CAutoLock {
 public:
  [[nodiscard]] explicit CAutoLock(CCritSec* pLock) : m_pLock(pLock) {
    if (m_pLock) m_pLock->Lock();
  }
  ~CAutoLock() {
    if (m_pLock) m_pLock->Unlock();
  }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* const m_pLock;
};
