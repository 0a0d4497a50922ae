#pragma once

#include <windows.h>

#include <new>

#include "platform/Handle.h"

namespace WinTools::syncObjects {

// A kernel object that can be waited for.
class CSyncObj : public CHandle {
 public:
  using CHandle::CHandle;

  // False when the time has run out, and only then: a loop around a broken handle ends.
  bool Wait(DWORD dwMilliseconds = INFINITE) const {
    return WaitForSingleObject(Get(), dwMilliseconds) != WAIT_TIMEOUT;
  }
};

enum class EventReset { kAuto, kManual };

// An unnamed event, not signalled at first. Throws std::bad_alloc when Windows has none to give.
class CEventObj : public CSyncObj {
 public:
  explicit CEventObj(EventReset reset)
      : CSyncObj(CreateEventA(nullptr, reset == EventReset::kManual, FALSE, nullptr)) {
    if (!Get()) throw std::bad_alloc();
  }

  void Set() { SetEvent(Get()); }
  void Reset() { ResetEvent(Get()); }
};

}  // namespace WinTools::syncObjects
