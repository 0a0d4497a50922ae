#include "engine/parsers/BitReader.h"

#include <bit>

namespace Qelcaster::Parsers {

DWORD CBitReader::PeekBits(DWORD dwCount) const {
  // Five bytes hold 32 bits wherever in a byte they begin.
  constexpr std::size_t kWindowBytes = 5;
  const std::size_t first = m_position / 8;
  ULONGLONG ullWindow = 0;
  for (std::size_t i = first; i < first + kWindowBytes; ++i) {
    ullWindow = ullWindow << 8 | (i < m_data.size() ? m_data[i] : 0);
  }
  const std::size_t bitsAfter = 8 * kWindowBytes - m_position % 8 - dwCount;
  return static_cast<DWORD>(ullWindow >> bitsAfter & ((1ULL << dwCount) - 1));
}

DWORD CBitReader::ReadUe() {
  const DWORD dwLeadingZeros = std::countl_zero(PeekBits(32));
  SkipBits(dwLeadingZeros);
  if (dwLeadingZeros == 32) {
    m_bFailed = true;
    return 0;
  }
  return ReadBits(dwLeadingZeros + 1) - 1;
}

LONG CBitReader::ReadSe() {
  const DWORD dwCode = ReadUe();
  const auto lMagnitude = static_cast<LONG>(dwCode / 2 + dwCode % 2);
  return dwCode % 2 ? lMagnitude : -lMagnitude;
}

}  // namespace Qelcaster::Parsers
