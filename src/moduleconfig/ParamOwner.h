#pragma once

#include "platform/CritSec.h"
#include "qelcaster/ModuleConfig.h"

namespace ModuleConfig {

// A container as its parameters see it. Pending and stored values are written under both locks, so
// either is enough to read them, and a reader never waits for a commit.
class CParamOwner : public IModuleConfig {
 public:
  virtual ~CParamOwner() = default;

  // Applies changed parameters. Called with the change lock held; a failure leaves them dirty.
  virtual HRESULT OnParamsChanged(long lCount, const GUID* pIds, VARIANT* pReason) = 0;

  // Held for the whole of a change, its checks and its hook included.
  CCritSec* GetChangeLock() const { return &m_changeLock; }
  // Held only while a value is copied; no other lock is taken under it.
  CCritSec* GetValueLock() const { return &m_valueLock; }

 private:
  mutable CCritSec m_changeLock;
  mutable CCritSec m_valueLock;
};

}  // namespace ModuleConfig
