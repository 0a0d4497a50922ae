#pragma once

#include "engine/packetizers/QelVideoRtpPacketizer.h"
#include "engine/parsers/mpeg4/Mp4vParser.h"

namespace Qelcaster::Paketizers {

// MPEG-4 video after RFC 3016, section 3, which has no payload header. In a stream with resync
// markers each video packet is an RTP packet, so that the loss of one spoils no other.
class CQelMp4vRtpPacketizer final : public CQelVideoRtpPacketizer<Parsers::CMp4vParser> {
 public:
  HRESULT Initialize(const QelStreamDescr& stream) override;
  HRESULT Run(LONGLONG llStartTime) override;

 private:
  bool KeepsPartsWhole() const override { return true; }
  void LearnLayer();
};

}  // namespace Qelcaster::Paketizers
