#pragma once

#include "engine/packetizers/QelAudioRtpPacketizer.h"
#include "engine/parsers/audio/AmrParser.h"

namespace Qelcaster::Paketizers {

// AMR and AMR-WB in the octet-aligned mode of RFC 4867, 4.4: a packet for each frame-block. The
// format has no fragments, so one that does not fit is dropped.
class CQelAmrRtpPacketizer final : public CQelAudioRtpPacketizer<Parsers::CAmrParser> {
 private:
  void PrepareParser(const CSampleDescr& sample) override;
  void SendFrame(const CSampleDescr& frame) override;
};

}  // namespace Qelcaster::Paketizers
