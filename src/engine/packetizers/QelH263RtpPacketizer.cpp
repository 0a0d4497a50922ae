#include "engine/packetizers/QelH263RtpPacketizer.h"

#include "wintools/ByteOrder.h"

namespace Qelcaster::Paketizers {
namespace {

// RFC 4629, 5.1, with neither a VRC byte nor an extra picture header.
constexpr DWORD kPayloadHeaderSize = 2;
constexpr WORD kPictureStartBit = 0x0400;  // P, which stands for the start code's two zero bytes.

}  // namespace

DWORD CQelH263RtpPacketizer::GetPayloadHeaderSize() const { return kPayloadHeaderSize; }

void CQelH263RtpPacketizer::WriteRtpHeader(LONGLONG llCTS, LONGLONG llDTS, bool bMarker) {
  WinTools::StoreBigEndian<kPayloadHeaderSize>(GetPayloadBuffer(),
                                               BeginsUnit() ? kPictureStartBit : 0);
  CQelBaseRtpPacketizer::WriteRtpHeader(llCTS, llDTS, bMarker);
}

}  // namespace Qelcaster::Paketizers
