#pragma once

#include <windows.h>

#include <algorithm>

namespace Qelcaster {

// Truncates a rate, which is not negative, and stops at the largest that a DWORD holds.
constexpr DWORD SaturateRate(double rate) {
  return static_cast<DWORD>(std::min<double>(rate, MAXDWORD));
}

// In bit/s; 0 when no time has passed.
constexpr DWORD GetBitRate(ULONGLONG ullBytes, ULONGLONG ullMilliseconds) {
  return ullMilliseconds == 0 ? 0 : SaturateRate(ullBytes * 8000.0 / ullMilliseconds);
}

}  // namespace Qelcaster
