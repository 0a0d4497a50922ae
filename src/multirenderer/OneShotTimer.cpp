#include "multirenderer/OneShotTimer.h"

#include <map>

#include "platform/CritSec.h"
#include "platform/Result.h"

namespace {

constexpr UINT kResolutionMs = 10;

// timeKillEvent cannot recall a timer that has just expired. So the system is given a ticket in
// place of a pointer, and the callback belongs to whoever redeems the ticket first.
class PendingCalls {
 public:
  DWORD_PTR Add(std::function<void()> callback) {
    const CAutoLock lock(&m_lock);
    m_calls.emplace(++m_lastTicket, std::move(callback));
    return m_lastTicket;
  }

  // Empty when the ticket has been redeemed already.
  auto Redeem(DWORD_PTR ticket) {
    const CAutoLock lock(&m_lock);
    return m_calls.extract(ticket);
  }

  bool Contains(DWORD_PTR ticket) {
    const CAutoLock lock(&m_lock);
    return m_calls.contains(ticket);
  }

 private:
  CCritSec m_lock;
  std::map<DWORD_PTR, std::function<void()>> m_calls;
  DWORD_PTR m_lastTicket = 0;
};

PendingCalls g_pendingCalls;

void CALLBACK OnTimer(UINT, UINT, DWORD_PTR ticket, DWORD_PTR, DWORD_PTR) {
  CatchAll([&] {
    if (const auto call = g_pendingCalls.Redeem(ticket)) call.mapped()();
    return S_OK;
  });
}

}  // namespace

bool COneShotTimer::Start(UINT nDelayMs, std::function<void()> callback) {
  Cancel();
  m_ticket = g_pendingCalls.Add(std::move(callback));
  m_timerId = timeSetEvent(nDelayMs, kResolutionMs, OnTimer, m_ticket, TIME_ONESHOT);
  if (!m_timerId) g_pendingCalls.Redeem(m_ticket);
  return m_timerId != 0;
}

void COneShotTimer::Cancel() {
  // The id of a timer that has fired may be someone else's by now.
  if (const auto call = g_pendingCalls.Redeem(m_ticket)) timeKillEvent(m_timerId);
}

bool COneShotTimer::IsPending() const { return g_pendingCalls.Contains(m_ticket); }
