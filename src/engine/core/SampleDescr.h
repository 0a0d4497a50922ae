#pragma once

#include <windows.h>

#include <span>

#include "engine/core/QelTime.h"

namespace Qelcaster {

// One unit of media in flight. It does not own its bytes.
struct CSampleDescr {
  std::span<const BYTE> Bytes() const { return {pData, dwLength}; }

  const BYTE* pData = nullptr;
  DWORD dwLength = 0;
  LONGLONG llCTS = 0;  // Composition time, or kNoTime.
  LONGLONG llDTS = 0;  // Decoding time, or kNoTime.
};

}  // namespace Qelcaster
