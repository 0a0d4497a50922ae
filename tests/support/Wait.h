#pragma once

#include <windows.h>

namespace Support {

// Long enough for a busy machine. Only a failing test ever waits this long.
constexpr DWORD kDeadlineMs = 20'000;

// Whether the condition came true before the deadline.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition condition) {
  const ULONGLONG ullDeadline = GetTickCount64() + kDeadlineMs;
  while (!condition()) {
    if (GetTickCount64() > ullDeadline) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace Support
