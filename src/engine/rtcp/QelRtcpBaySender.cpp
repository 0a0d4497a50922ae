#include "engine/rtcp/QelRtcpBaySender.h"

namespace Qelcaster::rtcp {

void QelRtcpBaySender::Build(QelRtcpContext& context, bool bBye) {
  constexpr std::size_t kByeSize = 8;
  m_packet.resize(bBye ? kByeSize : 0);
  if (bBye) WriteHeader(PacketType::kBye, 1, context.GetStat().dwSsrc);
}

}  // namespace Qelcaster::rtcp
