#pragma once

#include "engine/packetizers/PacketizerRig.h"

namespace Support {

// A unit of the given size that begins with these bytes and holds no further start code.
inline Bytes Padded(Bytes start, std::size_t size) {
  start.resize(size, 0xAA);
  return start;
}

// The packets of a stream that comes as one sample.
inline std::vector<RtpPacket> PacketizeUnits(
    Qelcaster::QelStreamType type, const std::vector<Bytes>& units,
    const Qelcaster::qelcaster_config& config = WithPacketSize(1500)) {
  PacketizerRig rig(DescribeStream(type), config);
  rig.Play({{Join(units), 0}});
  return rig.Take();
}

// The time stamp of each picture, in milliseconds, when the stream gives the times.
inline std::vector<DWORD> StreamTimes(Qelcaster::QelStreamType type,
                                      const std::vector<Bytes>& units) {
  Qelcaster::CQelRenderConfig config = WithPacketSize(1500);
  config.timeSource = Qelcaster::QelTimeSource::kFromStream;
  std::vector<DWORD> times;
  for (const RtpPacket& packet : PacketizeUnits(type, units, config)) {
    if (packet.bMarker) times.push_back(packet.dwTimestamp / 90);
  }
  return times;
}

}  // namespace Support
