#pragma once

#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

namespace Qelcaster {

// The number of significant bits: 0 for 0, 1 for 1, 2 for 2 and 3.
DWORD BitLength(DWORD dwValue);

struct VlcCode {
  BYTE value;
  std::string_view bits;  // Of '0' and '1'.
};

// What the next bits of a stream mean. A length of 0 says that they begin no code.
struct VlcEntry {
  BYTE value = 255;
  BYTE length = 0;
};

// A table to be indexed with the next `dwIndexBits` bits, which no code may exceed.
std::vector<VlcEntry> BuildVlcTable(std::span<const VlcCode> codes, DWORD dwIndexBits);

// The table for dmv_length, of the sprite trajectory in ISO/IEC 14496-2. It exists while the
// engine library is started, which counts its uses under its lock; otherwise it is empty.
constexpr DWORD kDmvLengthIndexBits = 12;
void InitDmvLengthTable();
void FreeDmvLengthTable();
std::span<const VlcEntry> GetDmvLengthTable();

// The first four bytes that read as a start code when taken as a little-endian word, unless they
// are the last four; the end of the buffer when there are none.
const BYTE* FindStartCodeSwapped(const BYTE* pBuffer, DWORD dwLength);

}  // namespace Qelcaster
