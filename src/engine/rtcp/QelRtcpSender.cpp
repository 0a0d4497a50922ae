#include "engine/rtcp/QelRtcpSender.h"

#include "wintools/ByteOrder.h"

namespace Qelcaster::rtcp {

using WinTools::StoreBigEndian;

void QelRtcpSender::Execute(QelRtcpContext& context, bool bBye, bool bSend) {
  Build(context, bBye);
  if (bSend) context.Send(m_packet);
}

BYTE* QelRtcpSender::WriteHeader(PacketType type, BYTE count, DWORD dwSsrc) {
  constexpr BYTE kVersion2 = 0x80;  // No padding.
  BYTE* p = m_packet.data();
  *p++ = kVersion2 | count;
  *p++ = static_cast<BYTE>(type);
  p = StoreBigEndian<2>(p, m_packet.size() / sizeof(DWORD) - 1);
  return StoreBigEndian<4>(p, dwSsrc);
}

}  // namespace Qelcaster::rtcp
