#include "engine/rtcp/QelRtcpCompoundSender.h"

#include <utility>

#include "engine/rtcp/QelRtcpBaySender.h"
#include "engine/rtcp/QelRtcpSdesSender.h"
#include "engine/rtcp/QelRtcpSrSender.h"

namespace Qelcaster::rtcp {

void QelRtcpCompoundSender::AddSrSender() { AddWriter(std::make_unique<QelRtcpSrSender>()); }

void QelRtcpCompoundSender::AddSdesSender() { AddWriter(std::make_unique<QelRtcpSdesSender>()); }

void QelRtcpCompoundSender::AddBaySender() { AddWriter(std::make_unique<QelRtcpBaySender>()); }

// The schedule asks for the size before the first report is built.
void QelRtcpCompoundSender::AddWriter(std::unique_ptr<QelRtcpSender> pWriter) {
  m_packet.resize(m_packet.size() + pWriter->GetSize());
  m_writers.push_back(std::move(pWriter));
}

void QelRtcpCompoundSender::Build(QelRtcpContext& context, bool bBye) {
  m_packet.clear();
  for (const auto& pWriter : m_writers) {
    pWriter->Execute(context, bBye, false);
    const std::span<const BYTE> packet = pWriter->GetPacket();
    m_packet.insert(m_packet.end(), packet.begin(), packet.end());
  }
}

}  // namespace Qelcaster::rtcp
