#pragma once

#include "engine/packetizers/QelParsingPacketizer.h"
#include "engine/parsers/h264/H264Parser.h"

namespace Qelcaster::Paketizers {

// H.264 in the non-interleaved mode of RFC 6184: small NAL units go into STAP-A packets, even
// alone, and large ones into FU-A packets. The parser delivers an access unit at one go, so no
// packet stays open from one sample to the next.
class CQelAvcRtpPacketizer final : public CQelParsingRtpPacketizer<Parsers::CH264Parser> {
 public:
  HRESULT Initialize(const QelStreamDescr& stream) override;

 private:
  void OnStartBlock(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo,
                    DWORD dwAuxSize) override;
  void OnData(const BYTE* pData, DWORD dwLength) override;
  void OnEndBlock(QelBlockType type) override;
  void DiscardPacket() override { m_dwPayloadLength = 0; }

  void AddNalu(const BYTE* pPtr, DWORD dwLength);
  void CompleteStapA(bool bMarker);
  void SendFragments(const BYTE* pUnit, DWORD dwLength);
  void AddFragment(const BYTE* pPtr, DWORD dwLength);
  void CompleteFuA(BYTE nalHeader, bool bFirstInUnit, bool bLastInUnit);
  void SendPayload(bool bMarker);

  CSampleDescr m_accessUnit;  // Its length counts down as the NAL units come.
  DWORD m_dwPayloadLength = 0;
};

}  // namespace Qelcaster::Paketizers
