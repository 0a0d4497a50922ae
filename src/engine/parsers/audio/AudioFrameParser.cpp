/*
 * Alternates between two states: searching, where a window slides on byte by byte until
 * ReadFrameLength accepts it, and collecting, where bytes are gathered up to the length it gave.
 * ParseData does one step and returns the place where it stopped. A full frame stays in the buffer
 * until the next ParseData or EndOfStream delivers it.
 */
#include "engine/parsers/audio/AudioFrameParser.h"

#include <algorithm>

namespace Qelcaster::Parsers {

CAudioFrameParser::CAudioFrameParser(IParserHandler* pHandler, DWORD dwBufferSize,
                                     DWORD dwHeaderSize)
    : CBaseParser(pHandler, dwBufferSize), m_dwHeaderSize(dwHeaderSize) {
  m_window.reserve(dwHeaderSize);
}

void CAudioFrameParser::EndOfStream() {
  DeliverFrameIfComplete();
  SearchAgain();
}

void CAudioFrameParser::Reset() {
  CBaseParser::Reset();
  SearchAgain();
}

HRESULT CAudioFrameParser::OnDrop(QelDropMode dropMode) {
  SearchAgain();
  return CBaseParser::OnDrop(dropMode);
}

const BYTE* CAudioFrameParser::ParseData(const CSampleDescr& rest) {
  DeliverFrameIfComplete();
  if (m_bWaitingForSync) return FindHeader(rest);

  // This cannot wrap, since a full frame has just been delivered. With 4 header bytes collected of
  // a 417-byte frame, 413 are missing.
  const auto dwMissing = static_cast<DWORD>(m_dwFrameLength - GetCollected().size());
  const DWORD dwPiece = std::min(dwMissing, rest.dwLength);
  Collect(rest.pData, dwPiece);
  return rest.pData + dwPiece;
}

const BYTE* CAudioFrameParser::FindHeader(const CSampleDescr& rest) {
  for (const BYTE& byte : rest.Bytes()) {
    if (m_window.size() == m_dwHeaderSize) m_window.erase(m_window.begin());
    m_window.push_back(byte);
    if (m_window.size() < m_dwHeaderSize) continue;

    m_dwFrameLength = ReadFrameLength(m_window);
    if (m_dwFrameLength < m_dwHeaderSize) continue;

    // Cleared before Collect, which sets it again through SearchAgain when there is no room.
    m_bWaitingForSync = false;
    m_llUnitCTS = rest.llCTS;
    m_llUnitDTS = rest.llDTS;
    Collect(m_window.data(), m_dwHeaderSize);
    return &byte + 1;
  }
  return rest.pData + rest.dwLength;
}

void CAudioFrameParser::Collect(const BYTE* pData, DWORD dwLength) {
  if (!AppendData(pData, dwLength)) SearchAgain();
}

void CAudioFrameParser::DeliverFrameIfComplete() {
  // The length is 0 before the first header, so without the test for empty a frame of no bytes
  // would be delivered.
  if (GetCollected().empty() || GetCollected().size() < m_dwFrameLength) return;
  OnStartCode({GetCollected().data(), m_dwFrameLength, m_llUnitCTS, m_llUnitDTS});
  SearchAgain();
}

void CAudioFrameParser::SearchAgain() {
  m_bWaitingForSync = true;
  m_window.clear();
  TruncateCollected(0);
}

}  // namespace Qelcaster::Parsers
