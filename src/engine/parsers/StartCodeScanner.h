#pragma once

#include <windows.h>

namespace Qelcaster::Parsers {

// Every start code and resync marker that we look for is two zero bytes and a third of which
// some bits are fixed.
struct StartCodePattern {
  constexpr bool Matches(BYTE third) const { return (third & mask) == value; }

  BYTE mask;
  BYTE value;
};

// 00 00 01, of MPEG video and H.264.
constexpr StartCodePattern kStartCodePrefix = {0xFF, 0x01};

// The first place where all three bytes lie before `pEnd`; `pEnd` when there is none.
const BYTE* FindPattern(const BYTE* pBegin, const BYTE* pEnd, StartCodePattern pattern);

// Finds start codes in a stream that comes in pieces. A code is the pattern and the byte after
// it, and may lie across any number of pieces.
class CStartCodeScanner {
 public:
  static constexpr DWORD kCodeSize = 4;

  explicit CStartCodeScanner(StartCodePattern pattern = kStartCodePrefix) : m_pattern(pattern) {}

  // Goes on where the last call stopped. Returns the place after the next code, or null when no
  // code ends in this piece.
  const BYTE* FindNext(const BYTE* pBegin, const BYTE* pEnd);

  // The four bytes of the code just found.
  DWORD GetCode() const { return m_dwWindow; }

  // Forgets the bytes seen, so that the next code shares none with them.
  void Reset() { m_dwWindow = kNoBytes; }

 private:
  static constexpr DWORD kNoBytes = 0xFFFFFFFF;

  StartCodePattern m_pattern;
  DWORD m_dwWindow = kNoBytes;  // The last four bytes, the latest lowest.
};

}  // namespace Qelcaster::Parsers
