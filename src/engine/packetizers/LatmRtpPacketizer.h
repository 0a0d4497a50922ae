#pragma once

#include "engine/packetizers/QelAudioRtpPacketizer.h"
#include "engine/parsers/audio/ParserLatm.h"

namespace Qelcaster::Paketizers {

// AAC in LATM after RFC 3016, 4: a packet for each audioMuxElement, or several for one that does
// not fit. The marker bit ends an element.
class LatmRtpPacketizer final : public CQelAudioRtpPacketizer<Parsers::ParserLatm> {
 private:
  DWORD GetMaxPayloadSize() const override;
  void SendFrame(const CSampleDescr& element) override;
};

}  // namespace Qelcaster::Paketizers
