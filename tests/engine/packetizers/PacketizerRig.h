#pragma once

#include <string>
#include <vector>

#include "engine/core/QelModuleFactory.h"
#include "support/Clip.h"
#include "support/RtpPacket.h"

namespace Support {

// The description of a stream with the SSRC 0x11223344.
Qelcaster::QelStreamDescr DescribeStream(Qelcaster::QelStreamType type,
                                         std::span<const BYTE> decoderConfig = {},
                                         DWORD dwClockRate = 90'000, DWORD dwChannels = 0);

// RTP over UDP, with times from the samples.
Qelcaster::CQelRenderConfig WithPacketSize(WORD wMaxPacketSize);

// The registered packetizer for a stream, running, with nothing behind it but a list of the
// packets that it has sent. A packet over the configured size fails the test.
class PacketizerRig : private Qelcaster::IQelStream {
 public:
  explicit PacketizerRig(const Qelcaster::QelStreamDescr& stream,
                         const Qelcaster::qelcaster_config& config = WithPacketSize(1500));
  ~PacketizerRig();

  Qelcaster::IQelBaseModule* operator->() const { return m_pPacketizer.get(); }
  Qelcaster::IQelBaseModule& operator*() const { return *m_pPacketizer; }

  void Put(std::span<const BYTE> sample, LONGLONG llTime = 0);
  // Puts all samples and ends the stream.
  void Play(const std::vector<ClipSample>& samples);

  // "OK." when the configuration is accepted, else the reason.
  std::string Configure(const Qelcaster::qelcaster_config& config);

  // The packets since the last call.
  std::vector<Bytes> TakeRaw();
  std::vector<RtpPacket> Take() { return ParseRtpPackets(TakeRaw()); }
  // The time that came with the last packet.
  LONGLONG GetLastTime() const { return m_llLastTime; }

 private:
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  HRESULT Flush() override { return S_OK; }

  Qelcaster::ModulePtr m_pPacketizer;
  DWORD m_dwMaxPacketSize = 0;
  std::vector<Bytes> m_packets;
  LONGLONG m_llLastTime = 0;
};

}  // namespace Support
