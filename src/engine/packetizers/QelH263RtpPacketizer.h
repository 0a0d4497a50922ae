#pragma once

#include "engine/packetizers/QelVideoRtpPacketizer.h"
#include "engine/parsers/h263/H263Parser.h"

namespace Qelcaster::Paketizers {

// H.263 and H.263+ after RFC 4629: a picture packet, then follow-on packets.
class CQelH263RtpPacketizer final : public CQelVideoRtpPacketizer<Parsers::CH263Parser> {
 private:
  DWORD GetPayloadHeaderSize() const override;
  void WriteRtpHeader(LONGLONG llCTS, LONGLONG llDTS, bool bMarker) override;
};

}  // namespace Qelcaster::Paketizers
