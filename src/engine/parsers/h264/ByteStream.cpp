#include "engine/parsers/h264/ByteStream.h"

#include "engine/parsers/StartCodeScanner.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster {

using WinTools::LoadBigEndian;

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

}  // namespace Qelcaster
