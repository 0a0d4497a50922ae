#pragma once

#include <atomic>
#include <optional>
#include <utility>

#include "engine/core/QelTime.h"
#include "wintools/Locks.h"

namespace Qelcaster {

// The latest packet time that any stream of one engine has passed. The output threads of all
// those streams use it; the lock guards the time.
class CQelSyncGroup {
 public:
  void SetMemberCount(std::size_t members) { m_members = members; }
  bool HasSeveralMembers() const { return m_members >= 2; }

  void SetTime(LONGLONG llTime) {
    const CAutoLock lock(&m_lock);
    m_llTime = llTime;
  }

  // When this moves the time forward, gives the time before less the time after.
  std::optional<LONGLONG> Advance(LONGLONG llTime) {
    const CAutoLock lock(&m_lock);
    if (m_llTime == kNoTime) m_llTime = llTime;
    if (llTime <= m_llTime) return std::nullopt;
    return WrappingSubtract(std::exchange(m_llTime, llTime), llTime);
  }

 private:
  WinTools::syncObjects::CCritSecObj m_lock;
  LONGLONG m_llTime = 0;
  std::atomic<std::size_t> m_members = 0;
};

}  // namespace Qelcaster
