#include "engine/Clock.h"

#include <mmsystem.h>

#include <algorithm>
#include <utility>

#include "engine/core/QelTime.h"

namespace Qelcaster {

using WinTools::syncObjects::CAutoLockCS;

CClock::~CClock() {
  Stop();
  FireUpTo(kNoTime);
}

LONGLONG CClock::GetTime() {
  const CAutoLockCS lock(&m_lock);
  return m_llTime;
}

void CClock::Advise(LONGLONG llTime, Callback pfnCallback, void* pContext) {
  const CAutoLockCS lock(&m_lock);
  CClockEvent event(pfnCallback, pContext);  // Fires here unless it is handed on.
  if (IsRunning() && llTime > m_llTime) m_events.emplace(llTime, std::move(event));
}

void CClock::Cancel(void* pContext) {
  const CAutoLockCS lock(&m_lock);
  const auto it = std::ranges::find_if(
      m_events, [pContext](const auto& entry) { return entry.second.IsContext(pContext); });
  if (it == m_events.end()) return;
  it->second.Reset();
  m_events.erase(it);
}

void CClock::FireAll() {
  const CAutoLockCS lock(&m_lock);
  for (const auto& [llTime, event] : m_events) event.Fire();
}

HRESULT CClock::Start() {
  {
    const CAutoLockCS lock(&m_lock);
    m_llTime = 0;
    m_dwLastTick = timeGetTime();
  }
  return IsRunning() ? S_OK : CThreadCtrl::Start();
}

void CClock::Reset() {
  if (!IsRunning()) return;
  Stop();
  FireUpTo(kNoTime);
}

HRESULT CClock::process() {
  Sleep(1);
  const CAutoLockCS lock(&m_lock);
  // Adding up differences carries the clock over the timer's wrap after 49 days.
  const DWORD dwTick = timeGetTime();
  m_llTime += (dwTick - std::exchange(m_dwLastTick, dwTick)) * kUnitsPerMillisecond;
  FireUpTo(m_llTime);
  return S_OK;
}

// An event is out of the map before its destruction fires it, so its callback may advise again.
void CClock::FireUpTo(LONGLONG llTime) {
  const CAutoLockCS lock(&m_lock);
  while (!m_events.empty() && m_events.begin()->first <= llTime) m_events.extract(m_events.begin());
}

}  // namespace Qelcaster
