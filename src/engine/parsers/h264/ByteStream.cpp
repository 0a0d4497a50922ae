#include "engine/parsers/h264/ByteStream.h"

#include <utility>

#include "engine/parsers/StartCodeScanner.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster {
namespace {

using WinTools::LoadBigEndian;
using Bytes = std::span<const BYTE>;

// Takes the bytes before the next start code off the block, and that code with them.
Bytes TakeUntilStartCode(Bytes& block) {
  const BYTE* pCode = nullptr;
  DWORD dwCodeLength = 0;
  if (!FindStartCode(block.data(), static_cast<DWORD>(block.size()), &pCode, &dwCodeLength)) {
    return std::exchange(block, {});
  }
  const Bytes unit(block.data(), pCode);
  block = block.subspan(unit.size() + dwCodeLength);
  return unit;
}

Bytes TakeLengthPrefixed(Bytes& block) {
  constexpr int kLengthSize = 2;
  const Bytes whole = std::exchange(block, {});
  if (whole.size() < kLengthSize) return {};
  const DWORD dwLength = ReadBigEndian(whole.data(), kLengthSize);
  if (dwLength > whole.size() - kLengthSize) return {};
  block = whole.subspan(kLengthSize + dwLength);
  return whole.subspan(kLengthSize, dwLength);
}

}  // namespace

bool FindStartCode(const BYTE* pData, DWORD dwLength, const BYTE** ppFound, DWORD* pdwCodeLength) {
  const BYTE* pEnd = pData + dwLength;
  const BYTE* pPrefix = Parsers::FindPattern(pData, pEnd, Parsers::kStartCodePrefix);
  if (pPrefix == pEnd) return false;

  const bool bLong = pPrefix != pData && pPrefix[-1] == 0;
  const BYTE* pCode = bLong ? pPrefix - 1 : pPrefix;
  if (pEnd - pCode < 4) return false;
  *ppFound = pCode;
  *pdwCodeLength = bLong ? 4 : 3;
  return true;
}

bool IsAnnexB(const BYTE* pData, DWORD dwLength) {
  return (dwLength >= 3 && LoadBigEndian<3>(pData) == 1) ||
         (dwLength >= 4 && LoadBigEndian<4>(pData) == 1);
}

DWORD ReadBigEndian(const BYTE* pData, int nBytes) {
  switch (nBytes) {
    case 4:
      return LoadBigEndian<4>(pData);
    case 3:
      return LoadBigEndian<3>(pData);
    case 2:
      return LoadBigEndian<2>(pData);
    default:
      return *pData;
  }
}

std::vector<Bytes> SplitConfigBlock(Bytes block) {
  const bool bAnnexB = IsAnnexB(block.data(), static_cast<DWORD>(block.size()));
  std::vector<Bytes> units;
  while (!block.empty()) {
    const Bytes unit = bAnnexB ? TakeUntilStartCode(block) : TakeLengthPrefixed(block);
    if (!unit.empty()) units.push_back(unit);
  }
  return units;
}

}  // namespace Qelcaster
