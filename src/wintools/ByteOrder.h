#pragma once

#include <windows.h>

#include <cstddef>

namespace WinTools {

// Writes the low `Bytes` bytes of a value in network order and returns the byte after them.
template <std::size_t Bytes>
constexpr BYTE* StoreBigEndian(BYTE* pOut, ULONGLONG ullValue) {
  for (std::size_t i = 0; i < Bytes; ++i) {
    pOut[i] = static_cast<BYTE>(ullValue >> 8 * (Bytes - 1 - i));
  }
  return pOut + Bytes;
}

template <std::size_t Bytes>
constexpr DWORD LoadBigEndian(const BYTE* pData) {
  static_assert(Bytes <= sizeof(DWORD));
  DWORD dwValue = 0;
  for (std::size_t i = 0; i < Bytes; ++i) dwValue = dwValue << 8 | pData[i];
  return dwValue;
}

}  // namespace WinTools
