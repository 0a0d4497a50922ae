/*
 * Stands in for the system's reference clock, so that tests decide when time passes. AdviseTime
 * stores an advice under a new cookie, and MoveTo sets the events that have come due and drops
 * their entries. Unadvise removes an entry without setting its event.
 */
#pragma once

#include <windows.h>

#include <strmif.h>

#include <map>
#include <vector>

#include "platform/CritSec.h"
#include "platform/Unknown.h"

// A reference clock that moves only when the test moves it.
class ManualClock : public CUnknown, public IReferenceClock {
 public:
  FORWARD_IUNKNOWN_TO_OWNER

  STDMETHODIMP GetTime(REFERENCE_TIME* pTime) override {
    *pTime = m_llNow;
    return S_OK;
  }

  STDMETHODIMP AdviseTime(REFERENCE_TIME base, REFERENCE_TIME offset, HEVENT hEvent,
                          DWORD_PTR* pCookie) override {
    // Such a time is refused before anything is stored, so no cookie is used up and the event
    // stays as it was.
    if (base + offset <= 0) return E_INVALIDARG;
    const CAutoLock lock(&m_lock);
    *pCookie = ++m_lastCookie;
    m_pending[*pCookie] = {base + offset, reinterpret_cast<HANDLE>(hEvent)};
    // Sets the event at once if the time has already come. MoveTo takes the lock again on the same
    // thread, so the lock must be recursive.
    MoveTo(m_llNow);
    return S_OK;
  }

  STDMETHODIMP AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override {
    return E_NOTIMPL;
  }

  STDMETHODIMP Unadvise(DWORD_PTR cookie) override {
    const CAutoLock lock(&m_lock);
    return m_pending.erase(cookie) ? S_OK : S_FALSE;
  }

  void MoveTo(REFERENCE_TIME now) {
    const CAutoLock lock(&m_lock);
    m_llNow = now;
    // An entry goes only once its event has been set, so each advice fires a single time.
    std::erase_if(m_pending, [&](const auto& entry) {
      return entry.second.due <= now && SetEvent(entry.second.hEvent);
    });
  }

  // All that was ever given.
  DWORD_PTR CountAdvice() {
    const CAutoLock lock(&m_lock);
    return m_lastCookie;
  }

  std::vector<REFERENCE_TIME> GetPendingTimes() {
    const CAutoLock lock(&m_lock);
    std::vector<REFERENCE_TIME> times;
    for (const auto& [cookie, advice] : m_pending) times.push_back(advice.due);
    return times;
  }

 private:
  struct Advice {
    REFERENCE_TIME due;
    HANDLE hEvent;
  };

  CCritSec m_lock;
  // Atomic because GetTime reads it without the lock.
  std::atomic<REFERENCE_TIME> m_llNow = 1;
  DWORD_PTR m_lastCookie = 0;
  std::map<DWORD_PTR, Advice> m_pending;
};
