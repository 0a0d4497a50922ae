#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

namespace Qelcaster::Parsers {

// Reads the fields of a header, most significant bit first. Bits past the end read as 0, so a
// reader need not check each field; it asks HasFailed or IsPastEnd where that matters.
class CBitReader {
 public:
  explicit CBitReader(std::span<const BYTE> data) : m_data(data) {}

  // At most 32 bits.
  DWORD PeekBits(DWORD dwCount) const;
  DWORD ReadBits(DWORD dwCount) {
    const DWORD dwValue = PeekBits(dwCount);
    SkipBits(dwCount);
    return dwValue;
  }
  bool ReadFlag() { return ReadBits(1) != 0; }
  void SkipBits(std::size_t count) { m_position += count; }

  // The Exp-Golomb codes ue(v) and se(v) of H.264, clause 9.1. A code with more than 31 leading
  // zeros gives 0 and fails the reader for good.
  DWORD ReadUe();
  LONG ReadSe();

  bool HasFailed() const { return m_bFailed; }
  bool IsPastEnd() const { return m_position > 8 * m_data.size(); }
  std::size_t GetBitPosition() const { return m_position; }
  std::size_t GetBitsLeft() const { return IsPastEnd() ? 0 : 8 * m_data.size() - m_position; }

 private:
  std::span<const BYTE> m_data;
  std::size_t m_position = 0;
  bool m_bFailed = false;
};

}  // namespace Qelcaster::Parsers
