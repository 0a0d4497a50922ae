/*
 * Has each element cut into pieces within the payload limit and sends each piece, telling the last
 * from the rest.
 */
#include "engine/packetizers/LatmRtpPacketizer.h"

#include <algorithm>

namespace Qelcaster::Paketizers {
namespace {

constexpr DWORD kPayloadSizeLimit = 65'000;

}  // namespace

DWORD LatmRtpPacketizer::GetMaxPayloadSize() const {
  // A base limit of 1,400 stays; one of 65,400 becomes 65,000.
  return std::min(CQelBaseRtpPacketizer::GetMaxPayloadSize(), kPayloadSizeLimit);
}

void LatmRtpPacketizer::SendFrame(const CSampleDescr& element) {
  ForEachPiece(element, GetMaxPayloadSize(),
               [this](const CSampleDescr& piece, DWORD /*dwOffset*/, bool bLast) {
                 SendBehindHeader(0, piece, bLast);
               });
}

}  // namespace Qelcaster::Paketizers
