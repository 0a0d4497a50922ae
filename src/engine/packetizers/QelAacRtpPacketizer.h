#pragma once

#include "engine/packetizers/QelAudioRtpPacketizer.h"
#include "engine/parsers/audio/AacParser.h"

namespace Qelcaster::Paketizers {

// Raw AAC in the AAC-hbr mode of RFC 3640, 3.3.6. Small access units are aggregated and large
// ones fragmented, both towards the preferred payload size. An aggregate waits for the access unit
// that does not join it.
class CQelAacRtpPacketizer final : public CQelAudioRtpPacketizer<Parsers::CAacParser> {
 private:
  DWORD GetMaxPayloadSize() const override;
  void PrepareParser(const CSampleDescr& sample) override;
  void SendFrame(const CSampleDescr& unit) override;
  void SendHeldPacket() override;
  void DiscardPacket() override;

  void SendFragments(const CSampleDescr& unit);
  void AddFragment(const CSampleDescr& fragment, DWORD dwUnitSize);
  // Adds an AU-header, and moves the access units that are there to make room for it.
  void AddAccessUnit(DWORD dwLength);
  void AddAuData(const BYTE* pData, DWORD dwLength);
  void CompletePacket(bool bMarker);

  // The packet under construction has the times of its first access unit.
  DWORD m_dwUnitCount = 0;
  DWORD m_dwDataLength = 0;  // The bytes behind the AU-headers.
  LONGLONG m_llCTS = 0;
  LONGLONG m_llDTS = 0;
};

}  // namespace Qelcaster::Paketizers
