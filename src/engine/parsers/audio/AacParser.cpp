/*
 * Delivers each sample whole in raw mode, or leaves it to the base class's header search in ADTS
 * mode, with one flag choosing on each call. InitParser and Reset both end in raw mode, so
 * SelectAdtsMode has to come after them.
 */
#include "engine/parsers/audio/AacParser.h"

#include "engine/parsers/audio/AdtsHeader.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kBufferSize = 10'000;
constexpr DWORD kMinConfigSize = 2;

}  // namespace

CAacParser::CAacParser(IParserHandler* pHandler)
    : CAudioFrameParser(pHandler, kBufferSize, CAdtsHeader::kSize) {}

bool CAacParser::InitParser(const BYTE* /*pData*/, DWORD dwLength) {
  if (dwLength < kMinConfigSize) return false;
  // Reset clears m_bInitialized, so the flag can only be set after it.
  Reset();
  m_bInitialized = true;
  return true;
}

void CAacParser::SelectAdtsMode() {
  // The base class's Reset, because this class's own would also clear m_bInitialized.
  CAudioFrameParser::Reset();
  m_bAdtsMode = true;
}

void CAacParser::Reset() {
  CAudioFrameParser::Reset();
  m_bInitialized = false;
  m_bAdtsMode = false;
}

const BYTE* CAacParser::ParseData(const CSampleDescr& rest) {
  return m_bAdtsMode ? CAudioFrameParser::ParseData(rest) : ParseRawStream(rest);
}

const BYTE* CAacParser::ParseRawStream(const CSampleDescr& rest) {
  m_bWaitingForSync = false;
  DeliverData(rest, QelBlockType::kFrame);
  return rest.pData + rest.dwLength;
}

DWORD CAacParser::ReadFrameLength(std::span<const BYTE> header) {
  CAdtsHeader reader;
  const bool bRead = reader.ParseHeader(header) && reader.syncword == CAdtsHeader::kSyncWord;
  // 0 is less than the header size, so the search moves on by a byte.
  return bRead ? reader.aac_frame_length : 0;
}

}  // namespace Qelcaster::Parsers
