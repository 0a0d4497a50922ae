#include "engine/parsers/StartCodeScanner.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>

#include "wintools/ByteOrder.h"

namespace Qelcaster::Parsers {
namespace {

constexpr std::ptrdiff_t kPatternSize = 3;
constexpr std::ptrdiff_t kVectorSize = sizeof(__m128i);

__m128i LoadVector(const BYTE* pData) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData));
}

}  // namespace

const BYTE* FindPattern(const BYTE* pBegin, const BYTE* pEnd, StartCodePattern pattern) {
  const __m128i mask = _mm_set1_epi8(static_cast<char>(pattern.mask));
  const __m128i value = _mm_set1_epi8(static_cast<char>(pattern.value));

  // Three loads, a byte apart, put the three bytes of sixteen places into one lane each. A lane
  // comes out as zero exactly where the pattern is.
  const BYTE* p = pBegin;
  for (; pEnd - p >= kVectorSize + kPatternSize - 1; p += kVectorSize) {
    const __m128i firstTwo = _mm_or_si128(LoadVector(p), LoadVector(p + 1));
    const __m128i third = _mm_xor_si128(_mm_and_si128(LoadVector(p + 2), mask), value);
    const __m128i found = _mm_cmpeq_epi8(_mm_or_si128(firstTwo, third), _mm_setzero_si128());
    if (const unsigned lanes = _mm_movemask_epi8(found)) return p + std::countr_zero(lanes);
  }
  for (; pEnd - p >= kPatternSize; ++p) {
    if (p[0] == 0 && p[1] == 0 && pattern.Matches(p[2])) return p;
  }
  return pEnd;
}

const BYTE* CStartCodeScanner::FindNext(const BYTE* pBegin, const BYTE* pEnd) {
  // A code that ends in the first three bytes began before them.
  const BYTE* pHeadEnd = pBegin + std::min(pEnd - pBegin, kPatternSize);
  for (const BYTE* p = pBegin; p != pHeadEnd;) {
    m_dwWindow = m_dwWindow << 8 | *p++;
    if (m_dwWindow >> 16 == 0 && m_pattern.Matches(static_cast<BYTE>(m_dwWindow >> 8))) return p;
  }
  if (pHeadEnd == pEnd) return nullptr;

  const BYTE* pLastByte = pEnd - 1;
  const BYTE* pCode = FindPattern(pBegin, pLastByte, m_pattern);
  const bool bFound = pCode != pLastByte;
  m_dwWindow = WinTools::LoadBigEndian<kCodeSize>(bFound ? pCode : pEnd - kCodeSize);
  return bFound ? pCode + kCodeSize : nullptr;
}

}  // namespace Qelcaster::Parsers
