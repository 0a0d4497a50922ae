#pragma once

#include <windows.h>

#include "engine/core/QelStreamDescr.h"

namespace Qelcaster {

// What RTCP needs to know about one RTP packet that has been sent.
struct QelRtpPacketStats {
  DWORD dwPacketLength;  // With the RTP header.
  DWORD dwPayloadLength;
  DWORD dwSequenceNumber;
  LONGLONG llRtpTime;  // Not cut to the 32 bits of the header.
};

// How an RTP packetizer has its stream reported on. A null source is ignored.
class IQelRtcpControl {
 public:
  using Source = void*;

  // Null on failure.
  virtual Source AddSource(const QelStreamDescr& stream) = 0;
  virtual void RemoveSource(Source source) = 0;
  virtual void UpdateStats(Source source, const QelRtpPacketStats& stats) = 0;

 protected:
  ~IQelRtcpControl() = default;
};

}  // namespace Qelcaster
