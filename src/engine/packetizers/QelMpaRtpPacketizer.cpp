#include "engine/packetizers/QelMpaRtpPacketizer.h"

#include "wintools/ByteOrder.h"

namespace Qelcaster::Paketizers {
namespace {

// Sixteen zero bits, then sixteen of Frag_offset, which no frame is long enough to overflow.
constexpr DWORD kAudioHeaderSize = 4;

}  // namespace

void CQelMpaRtpPacketizer::SendFrame(const CSampleDescr& frame) {
  ForEachPiece(frame, GetMaxPayloadSize() - kAudioHeaderSize,
               [this](const CSampleDescr& piece, DWORD dwOffset, bool /*bLast*/) {
                 WinTools::StoreBigEndian<kAudioHeaderSize>(GetPayloadBuffer(), dwOffset);
                 SendBehindHeader(kAudioHeaderSize, piece, false);
               });
}

}  // namespace Qelcaster::Paketizers
