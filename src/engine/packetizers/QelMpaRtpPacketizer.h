#pragma once

#include "engine/packetizers/QelAudioRtpPacketizer.h"
#include "engine/parsers/audio/MpaParser.h"

namespace Qelcaster::Paketizers {

// MPEG-1 and MPEG-2 audio after RFC 2250, 3.5: a packet for each frame, or several for one that
// does not fit.
class CQelMpaRtpPacketizer final : public CQelAudioRtpPacketizer<Parsers::CMpaParser> {
 private:
  void SendFrame(const CSampleDescr& frame) override;
};

}  // namespace Qelcaster::Paketizers
