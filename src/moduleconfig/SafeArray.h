#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "platform/Automation.h"

// Arrays of one dimension, as the stream and the registry keep them.
namespace ModuleConfig {

struct SafeArrayDeleter {
  void operator()(SAFEARRAY* pArray) const { SafeArrayDestroy(pArray); }
};

using CSafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;

// Whether the VARIANT type is that of an array held by value.
constexpr bool IsArrayType(VARTYPE type) { return (type & ~VT_TYPEMASK) == VT_ARRAY; }

// Only 16-bit and 32-bit integers are kept as their bytes; for other types this is 0.
constexpr std::size_t GetRawElementSize(VARTYPE elementType) {
  return elementType == VT_I2 ? sizeof(SHORT) : elementType == VT_I4 ? sizeof(LONG) : 0;
}

// A missing array has no elements.
ULONG CountElements(const SAFEARRAY* pArray);
std::span<BYTE> GetRawElements(const SAFEARRAY* pArray, VARTYPE elementType);

// Indexed from 0, and zero beyond the bytes given. Null when there can be no such array.
CSafeArrayPtr MakeSafeArray(VARTYPE elementType, ULONG ulCount, std::span<const BYTE> raw = {});

}  // namespace ModuleConfig
