/*
 * Turns captured datagrams into RTP header fields and payloads for tests to compare. Each datagram
 * gives one packet in the same order, and the helpers then work on the parsed list alone.
 */
#include "support/RtpPacket.h"

#include <stdexcept>

namespace Support {

RtpPacket RtpPacket::Parse(std::span<const BYTE> datagram) {
  // A first byte of exactly 0x80 means version 2 without padding, extension or contributing
  // sources, so the payload starts at byte 12. The size is tested first, as an empty span has no
  // byte 0.
  if (datagram.size() < 12 || datagram[0] != 0x80) throw std::runtime_error("not an RTP packet");

  const auto field = [&](std::size_t offset, std::size_t size) {
    DWORD dwValue = 0;
    // Network order: the bytes 0x12 0x34 give 0x12 * 256 + 0x34 = 0x1234.
    for (const BYTE byte : datagram.subspan(offset, size)) dwValue = dwValue * 256 + byte;
    return dwValue;
  };
  // The marker is the top bit of byte 1: 0xE0 gives a marker and type 96.
  return {.bMarker = datagram[1] >= 0x80,
          .nPayloadType = datagram[1] & 0x7F,
          .wSequenceNumber = static_cast<WORD>(field(2, 2)),
          .dwTimestamp = field(4, 4),
          .dwSsrc = field(8, 4),
          .payload = ToBytes(datagram.subspan(12))};
}

std::vector<RtpPacket> ParseRtpPackets(const std::vector<Bytes>& datagrams) {
  std::vector<RtpPacket> packets;
  for (const Bytes& datagram : datagrams) packets.push_back(RtpPacket::Parse(datagram));
  return packets;
}

std::vector<std::size_t> PayloadSizes(const std::vector<RtpPacket>& packets) {
  std::vector<std::size_t> sizes;
  for (const RtpPacket& packet : packets) sizes.push_back(packet.payload.size());
  return sizes;
}

Bytes JoinPayloads(const std::vector<RtpPacket>& packets, std::size_t headerSize) {
  Bytes joined;
  for (const RtpPacket& packet : packets) {
    // Taking a subspan past the end is undefined, so short payloads must stop here.
    if (packet.payload.size() < headerSize) throw std::runtime_error("no room for the header");
    Append(joined, std::span(packet.payload).subspan(headerSize));
  }
  return joined;
}

}  // namespace Support
