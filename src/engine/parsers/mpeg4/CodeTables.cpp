/*
 * Decodes variable-length codes by table lookup and finds start codes. The dmv_length table is
 * shared and counted: the first InitDmvLengthTable builds it and the last FreeDmvLengthTable
 * releases it, so the calls must pair up, and a span from GetDmvLengthTable must not be used after
 * that release.
 */
#include "engine/parsers/mpeg4/CodeTables.h"

#include <algorithm>
#include <bit>

namespace Qelcaster {
namespace {

constexpr VlcCode kDmvLengthCodes[] = {
    {0, "00"},          {1, "010"},          {2, "011"},           {3, "100"},
    {4, "101"},         {5, "110"},          {6, "1110"},          {7, "11110"},
    {8, "111110"},      {9, "1111110"},      {10, "11111110"},     {11, "111111110"},
    {12, "1111111110"}, {13, "11111111110"}, {14, "111111111110"},
};

std::vector<VlcEntry> g_dmvLengthTable;
int g_nDmvLengthUses = 0;

}  // namespace

DWORD BitLength(DWORD dwValue) { return std::bit_width(dwValue); }

std::vector<VlcEntry> BuildVlcTable(std::span<const VlcCode> codes, DWORD dwIndexBits) {
  std::vector<VlcEntry> table(std::size_t{1} << dwIndexBits);
  for (const VlcCode& code : codes) {
    std::size_t prefix = 0;
    for (const char bit : code.bits) prefix = prefix << 1 | (bit == '1');

    const std::size_t freeBits = dwIndexBits - code.bits.size();
    // A short code owns each index that begins with it: with 12 index bits, 110 fills the 512
    // entries from 0xC00. Indexes that no code begins keep a length of 0.
    std::fill_n(&table[prefix << freeBits], std::size_t{1} << freeBits,
                VlcEntry{code.value, static_cast<BYTE>(code.bits.size())});
  }
  return table;
}

void InitDmvLengthTable() {
  if (g_nDmvLengthUses == 0) g_dmvLengthTable = BuildVlcTable(kDmvLengthCodes, kDmvLengthIndexBits);
  ++g_nDmvLengthUses;
}

void FreeDmvLengthTable() {
  if (--g_nDmvLengthUses == 0) g_dmvLengthTable = std::vector<VlcEntry>();
}

std::span<const VlcEntry> GetDmvLengthTable() { return g_dmvLengthTable; }

const BYTE* FindStartCodeSwapped(const BYTE* pBuffer, DWORD dwLength) {
  const BYTE* pEnd = pBuffer + dwLength;
  // p[0] is the code byte and may hold any value.
  for (const BYTE* p = pBuffer; pEnd - p > 4; ++p) {
    if (p[1] == 1 && p[2] == 0 && p[3] == 0) return p;
  }
  return pEnd;
}

}  // namespace Qelcaster
