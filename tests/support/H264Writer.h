#pragma once

#include <bit>
#include <initializer_list>

#include "support/Bytes.h"

namespace Support {

// Writes H.264 syntax by hand, for what the encoder at hand never produces.
class H264Writer {
 public:
  H264Writer& U(int nWidth, ULONGLONG ullValue) {
    while (nWidth-- > 0) m_bits.push_back(ullValue >> nWidth & 1);
    return *this;
  }

  // One for each digit; blanks are for the reader.
  H264Writer& Flags(std::string_view digits) {
    for (const char digit : digits) {
      if (digit != ' ') m_bits.push_back(digit == '1');
    }
    return *this;
  }

  // H.264, 9.1.
  H264Writer& Ue(std::initializer_list<ULONGLONG> values) {
    for (const ULONGLONG ullValue : values) {
      const int nWidth = std::bit_width(ullValue + 1);
      U(nWidth - 1, 0).U(nWidth, ullValue + 1);
    }
    return *this;
  }

  H264Writer& Se(std::initializer_list<LONGLONG> values) {
    for (const LONGLONG llValue : values) {
      Ue({static_cast<ULONGLONG>(llValue > 0 ? 2 * llValue - 1 : -2 * llValue)});
    }
    return *this;
  }

  // With the trailing bits.
  Bytes Rbsp() const {
    Bytes rbsp(m_bits.size() / 8 + 1);
    for (std::size_t i = 0; i <= m_bits.size(); ++i) {
      if (i == m_bits.size() || m_bits[i]) rbsp[i / 8] |= 0x80 >> i % 8;
    }
    return rbsp;
  }

  // With emulation-prevention bytes (H.264, 7.4.1).
  Bytes Nal(BYTE header) const {
    Bytes unit = {header};
    for (const BYTE byte : Rbsp()) {
      if (byte <= 3 && unit.size() > 2 && unit.end()[-1] == 0 && unit.end()[-2] == 0) {
        unit.push_back(3);
      }
      unit.push_back(byte);
    }
    return unit;
  }

 private:
  std::vector<bool> m_bits;
};

}  // namespace Support
