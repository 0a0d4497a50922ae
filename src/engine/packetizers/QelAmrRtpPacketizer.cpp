#include "engine/packetizers/QelAmrRtpPacketizer.h"

#include <algorithm>

#include "logging/Logging.h"

namespace Qelcaster::Paketizers {
namespace {

constexpr DWORD kWideBandClockRate = 16'000;

constexpr BYTE kNoModeRequest = 0xF0;  // CMR 15
// An entry of the table of contents has FT and Q where a stored frame's header has them.
constexpr BYTE kFrameTypeAndQuality = 0x7C;
constexpr BYTE kAnotherEntryFollows = 0x80;

}  // namespace

void CQelAmrRtpPacketizer::PrepareParser(const CSampleDescr& /*sample*/) {
  m_parser.SetFormat(GetStream().dwChannels, GetStream().dwClockRate == kWideBandClockRate);
}

void CQelAmrRtpPacketizer::SendFrame(const CSampleDescr& frame) {
  const DWORD dwChannels = m_parser.GetChannels();
  const DWORD dwHeaderSize = sizeof(kNoModeRequest) + dwChannels;
  CSampleDescr speech = frame;
  speech.pData += Parsers::CAmrParser::kHeaderSize;
  speech.dwLength -= Parsers::CAmrParser::kHeaderSize;
  if (dwHeaderSize + speech.dwLength > GetMaxPayloadSize()) {
    LOG_ERROR("Skip AMR frame - %d bytes do not fit a packet", static_cast<int>(frame.dwLength));
    return;
  }

  const BYTE entry = frame.pData[0] & kFrameTypeAndQuality;
  BYTE* p = GetPayloadBuffer();
  *p++ = kNoModeRequest;
  p = std::fill_n(p, dwChannels - 1, entry | kAnotherEntryFollows);
  *p = entry;
  SendBehindHeader(dwHeaderSize, speech, false);
}

}  // namespace Qelcaster::Paketizers
