#pragma once

#include <span>
#include <vector>

#include "engine/rtcp/QelRtcpContext.h"

namespace Qelcaster::rtcp {

// The base of the writers of RTCP packets. A writer serves every source in turn and holds the
// packet that it built last, so only one thread may use it at a time.
class QelRtcpSender : public QelRtcpContext::Action {
 public:
  void Execute(QelRtcpContext& context, bool bBye, bool bSend) final;
  DWORD GetSize() const final { return static_cast<DWORD>(m_packet.size()); }
  std::span<const BYTE> GetPacket() const { return m_packet; }

 protected:
  // RFC 3550, 12.1
  enum class PacketType : BYTE { kSenderReport = 200, kSourceDescription = 202, kBye = 203 };

  explicit QelRtcpSender(std::size_t size = 0) : m_packet(size) {}

  virtual void Build(QelRtcpContext& context, bool bBye) = 0;

  // Writes the eight bytes with which all three types begin, for a packet of the size that
  // m_packet has, and returns the byte after them.
  BYTE* WriteHeader(PacketType type, BYTE count, DWORD dwSsrc);

  std::vector<BYTE> m_packet;
};

}  // namespace Qelcaster::rtcp
