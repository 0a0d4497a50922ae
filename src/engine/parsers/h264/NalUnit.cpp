/*
 * Prepares the bytes of a NAL unit for parsing without allocating: each span returned views memory
 * that the caller owns.
 */
#include "engine/parsers/h264/NalUnit.h"

#include <algorithm>

namespace Qelcaster::Parsers {

std::span<const BYTE> ExtractRbsp(std::span<const BYTE> payload, RbspBuffer& buffer) {
  constexpr BYTE kEmulationPreventionByte = 0x03;

  std::size_t size = 0;
  int nZeros = 0;
  for (const BYTE byte : payload.first(std::min(payload.size(), buffer.size()))) {
    // A 3 is dropped only behind two zeros: 00 00 03 01 becomes 00 00 01.
    if (byte != kEmulationPreventionByte || nZeros < 2) buffer[size++] = byte;
    nZeros = byte == 0 ? nZeros + 1 : 0;
  }
  return {buffer.data(), size};
}

std::span<const BYTE> TrimTrailingZeros(std::span<const BYTE> unit) {
  while (!unit.empty() && unit.back() == 0) unit = unit.first(unit.size() - 1);
  return unit;
}

}  // namespace Qelcaster::Parsers
