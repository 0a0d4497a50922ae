#pragma once

#include <vector>

#include "support/Bytes.h"

namespace Support {

// A packet as a receiver reads it, after RFC 3550, 5.1.
struct RtpPacket {
  // Throws unless it is version 2 with a plain 12-byte header.
  static RtpPacket Parse(std::span<const BYTE> datagram);

  bool bMarker;
  int nPayloadType;
  WORD wSequenceNumber;
  DWORD dwTimestamp;
  DWORD dwSsrc;
  Bytes payload;
};

std::vector<RtpPacket> ParseRtpPackets(const std::vector<Bytes>& datagrams);

std::vector<std::size_t> PayloadSizes(const std::vector<RtpPacket>& packets);
// The payloads back to back, each without its payload header.
Bytes JoinPayloads(const std::vector<RtpPacket>& packets, std::size_t headerSize = 0);

}  // namespace Support
