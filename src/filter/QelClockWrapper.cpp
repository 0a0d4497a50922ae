/*
 * Passes the engine's timed waits on to the graph clock as advice that sets an event. Advise,
 * Cancel and SetClock share one map from event to cookie, and all three take back old advice
 * through Withdraw, with the lock held.
 */
#include "filter/QelClockWrapper.h"

#include <utility>

#include "engine/core/QelTime.h"

namespace QLC {

void CQelClockWrapper::SetClock(IReferenceClock* pClock) {
  const CAutoLock lock(&m_lock);
  // This must run while m_pClock is still the clock that gave the cookies.
  for (auto& [hEvent, cookie] : m_cookies) Withdraw(cookie);
  m_cookies.clear();
  m_pClock = pClock;
}

void CQelClockWrapper::SetStartTime(REFERENCE_TIME start) {
  const CAutoLock lock(&m_lock);
  m_llStartTime = start;
}

LONGLONG CQelClockWrapper::GetTime() {
  const CAutoLock lock(&m_lock);
  if (!m_pClock) return Qelcaster::kNoTime;
  REFERENCE_TIME now = 0;
  return SUCCEEDED(m_pClock->GetTime(&now)) ? now : 0;
}

void CQelClockWrapper::Advise(LONGLONG llTime, Callback, void* pContext) {
  const CAutoLock lock(&m_lock);
  if (!m_pClock) return;
  DWORD_PTR& cookie = m_cookies[pContext];
  Withdraw(cookie);
  // The advice is due at the sum: start 1000 and llTime 250 give 1250.
  if (FAILED(m_pClock->AdviseTime(m_llStartTime, llTime, reinterpret_cast<HEVENT>(pContext),
                                  &cookie))) {
    // A clock refuses a time before its own beginning. Nobody should wait for that.
    cookie = 0;
    SetEvent(pContext);
  }
}

void CQelClockWrapper::Cancel(void* pContext) {
  const CAutoLock lock(&m_lock);
  if (!m_pClock) return;
  Withdraw(m_cookies[pContext]);
  SetEvent(pContext);
}

void CQelClockWrapper::Withdraw(DWORD_PTR& cookie) {
  if (cookie != 0) m_pClock->Unadvise(std::exchange(cookie, 0));
}

}  // namespace QLC
