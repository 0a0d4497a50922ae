#include "engine/parsers/audio/AmrParser.h"

#include <algorithm>

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kBufferSize = 1000;
// All that a wave format can state. It keeps the length of a frame from overflowing.
constexpr DWORD kMaxChannels = 0xFFFF;

// The speech bytes of one channel by frame type, after 3GPP TS 26.101 and TS 26.201.
constexpr BYTE kNone = 0xFF;
constexpr BYTE kNarrowBandSizes[16] = {12, 13,    15,    17,    19,    20,    26,    31,
                                       5,  kNone, kNone, kNone, kNone, kNone, kNone, 0};
constexpr BYTE kWideBandSizes[16] = {17, 23, 32,    36,    40,    46,    50, 58,
                                     60, 5,  kNone, kNone, kNone, kNone, 0,  0};

}  // namespace

CAmrParser::CAmrParser(IParserHandler* pHandler)
    : CAudioFrameParser(pHandler, kBufferSize, kHeaderSize) {}

void CAmrParser::SetFormat(DWORD dwChannels, bool bWideBand) {
  m_dwChannels = std::clamp<DWORD>(dwChannels, 1, kMaxChannels);
  m_bWideBand = bWideBand;
}

DWORD CAmrParser::ReadFrameLength(std::span<const BYTE> header) {
  const int nFrameType = header[0] >> 3 & 0x0F;
  const BYTE size = (m_bWideBand ? kWideBandSizes : kNarrowBandSizes)[nFrameType];
  return size == kNone ? 0 : kHeaderSize + m_dwChannels * size;
}

void CAmrParser::OnStartCode(const CSampleDescr& frame) {
  DeliverData({frame.pData, frame.dwLength, frame.llCTS, 0}, QelBlockType::kFrame, frame.pData,
              kHeaderSize);
}

}  // namespace Qelcaster::Parsers
