#pragma once

#include "engine/packetizers/QelVideoRtpPacketizer.h"
#include "engine/parsers/mpegvideo/MpvParser.h"

namespace Qelcaster::Paketizers {

// MPEG-1 and MPEG-2 video after RFC 2250, section 3. No packet holds more than one slice.
class CQelMpvRtpPacketizer final : public CQelVideoRtpPacketizer<Parsers::CMpvParser> {
 public:
  HRESULT Initialize(const QelStreamDescr& stream) override;

 private:
  void OnStartBlock(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo,
                    DWORD dwAuxSize) override;
  DWORD GetPayloadHeaderSize() const override;
  void WriteRtpHeader(LONGLONG llCTS, LONGLONG llDTS, bool bMarker) override;

  Parsers::MpvPictureInfo m_info;
};

}  // namespace Qelcaster::Paketizers
