#pragma once

#include <windows.h>

#include <limits>

#include "platform/ReferenceTime.h"

namespace Qelcaster {

// The time of a sample or packet that has none.
constexpr LONGLONG kNoTime = std::numeric_limits<LONGLONG>::max();

// Times come from upstream filters and from the streams themselves, so they can be anything.
// These wrap where the plain operators would be undefined.
constexpr LONGLONG WrappingAdd(LONGLONG llLeft, LONGLONG llRight) {
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(llLeft) + static_cast<ULONGLONG>(llRight));
}

constexpr LONGLONG WrappingSubtract(LONGLONG llLeft, LONGLONG llRight) {
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(llLeft) - static_cast<ULONGLONG>(llRight));
}

// Converts a count between clock rates: value * to / from, truncated toward zero, without
// forming that product. The two rates are positive and their own product fits in 63 bits.
constexpr LONGLONG Rescale(LONGLONG llValue, LONGLONG llToRate, LONGLONG llFromRate) {
  const ULONGLONG ullWhole = static_cast<ULONGLONG>(llValue / llFromRate) * llToRate;
  return WrappingAdd(static_cast<LONGLONG>(ullWhole), llValue % llFromRate * llToRate / llFromRate);
}

}  // namespace Qelcaster
