#include "engine/parsers/Mp2tParser.h"

#include <algorithm>

namespace Qelcaster::Parsers {
namespace {

constexpr BYTE kSyncByte = 0x47;

}  // namespace

const BYTE* CMp2tParser::ParseData(const CSampleDescr& rest) {
  const BYTE* p = rest.pData;
  const BYTE* const pEnd = p + rest.dwLength;

  if (m_bWaitingForSync) {
    p = std::find(p, pEnd, kSyncByte);
    if (p == pEnd) return pEnd;
    m_bWaitingForSync = false;
    m_dwBytesLeft = kTransportPacketSize;
    StartBlock({nullptr, kTransportPacketSize, rest.llCTS, rest.llDTS}, QelBlockType::kFrame);
  }

  const DWORD dwPiece = std::min(m_dwBytesLeft, static_cast<DWORD>(pEnd - p));
  AddToBlock(p, dwPiece);
  m_dwBytesLeft -= dwPiece;
  if (m_dwBytesLeft == 0) {
    EndBlock(QelBlockType::kFrame);
    m_bWaitingForSync = true;
  }
  return p + dwPiece;
}

}  // namespace Qelcaster::Parsers
