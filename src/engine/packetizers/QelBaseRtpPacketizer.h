#pragma once

#include <vector>

#include "engine/packetizers/QelBasePacketizer.h"

namespace Qelcaster::Paketizers {

constexpr DWORD kRtpHeaderSize = 12;  // RFC 3550, 5.1, without CSRCs

// A packetizer that sends RTP. A derived class writes one payload at a time into the packet
// buffer, then calls WriteRtpHeader and SendPacket. From Run to Stop the stream is an RTCP source.
class CQelBaseRtpPacketizer : public CQelBasePacketizer {
 public:
  HRESULT Run(LONGLONG llStartTime) override;
  HRESULT Stop() override;
  // Leaves a gap in the sequence numbers, which tells receivers of the loss.
  void DropSample(QelDropMode dropMode) override;

 protected:
  struct Fragments {
    DWORD dwCount;
    DWORD dwSize;  // The last one may be shorter.
  };

  HRESULT ValidateConfig(const qelcaster_config& config) override;
  void OnChangeConfig(const qelcaster_config& config) override;
  virtual void OnTimeSourceChange(QelTimeSource /*timeSource*/) {}

  // Null and 0 until the first configuration; after it, the size is at least 20.
  virtual BYTE* GetPayloadBuffer();
  virtual DWORD GetMaxPayloadSize() const;

  // A unit without a time keeps the time stamp of the packet before it.
  virtual void WriteRtpHeader(LONGLONG llCTS, LONGLONG llDTS, bool bMarker);
  void SendPacket(DWORD dwPayloadLength);

  // Whether a payload is nearer the preferred size as it is than with the next unit in it.
  bool IsBetterToSend(DWORD dwCurrent, DWORD dwWithNext) const;
  // Splits a unit about equally into pieces of no more than the preferred size, which is at most
  // half the largest payload and so leaves room for any payload header.
  Fragments GetFragments(DWORD dwTotal) const;

  LONGLONG TimeToRtp(LONGLONG llTime) const;

 private:
  static constexpr DWORD kMaxPreferredPayloadSize = 1024;

  void ResizePacket(const qelcaster_config& config);
  void RemoveRtcpSource();

  // Changed under both the module lock and the packetizer lock.
  DWORD m_dwConfiguredPacketSize = 0;
  QelTimeSource m_timeSource = QelTimeSource::kFromSamples;
  std::vector<BYTE> m_packet;

  DWORD m_dwPreferredPayloadSize = kMaxPreferredPayloadSize;
  LONGLONG m_llRtpTime = 0;
  LONGLONG m_llDTS = 0;
  WORD m_wSequenceNumber = 0;
  IQelRtcpControl::Source m_rtcpSource = nullptr;
  CQelDump m_rtpDump{"c:/RtpDump/RtpDump.dmp", true};
};

}  // namespace Qelcaster::Paketizers
