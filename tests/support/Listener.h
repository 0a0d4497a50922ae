/*
 * Records the ids of each notification as one entry, then runs an optional reaction within the
 * same call.
 */
#pragma once

#include <functional>
#include <vector>

#include "platform/Unknown.h"
#include "qelcaster/ModuleConfig.h"

namespace Support {

// Keeps what each notification has named.
class Listener : public CUnknown, public IModuleCallback {
 public:
  FORWARD_IUNKNOWN_TO_OWNER

  STDMETHODIMP OnModuleNotify(long lCount, const GUID* pIds) override {
    m_heard.emplace_back(pIds, pIds + lCount);
    // Runs after the recording, so the reaction already finds this notification in m_heard.
    if (m_reaction) m_reaction();
    return S_OK;
  }

  std::vector<std::vector<GUID>> m_heard;
  std::function<void()> m_reaction;
};

}  // namespace Support
