#include "engine/rtcp/QelRtcpContext.h"

#include <utility>

#include "logging/Logging.h"

namespace Qelcaster::rtcp {
namespace {

// RFC 3550, 11: RTCP takes the port after that of RTP.
qelcaster_config WithRtcpPorts(qelcaster_config config) {
  ++config.wPort;
  ++config.wVideoPort;
  ++config.wAudioPort;
  ++config.wBifsPort;
  return config;
}

}  // namespace

// A stream without a clock rate is stamped at the video rate, here as in its packetizer.
QelRtcpStat::QelRtcpStat(const QelStreamDescr& stream)
    : dwSsrc(stream.dwStreamId),
      dwClockRate(stream.dwClockRate != 0 ? stream.dwClockRate : kVideoClockRate) {}

QelRtcpContext::QelRtcpContext(const qelcaster_config& config, const QelStreamDescr& stream)
    : m_stat(stream), m_pSender(CQelModuleFactory::GetInstance().GetSender(config.transport)) {
  if (!m_pSender) return;

  // The stream itself can go on without its reports.
  LOG_IF_FAILED(m_pSender->Initialize(stream));
  LOG_IF_FAILED(m_pSender->SetConfig(WithRtcpPorts(config)));
  m_pSender->SetClock(nullptr);
  LOG_IF_FAILED(m_pSender->Run(0));
}

QelRtcpContext::~QelRtcpContext() {
  if (m_pSender) m_pSender->Stop();
}

void QelRtcpContext::OnPacketSent(const QelRtpPacketStats& packet) {
  const CAutoLockCS lock(&m_statLock);
  ++m_stat.ullPacketCount;
  m_stat.ullOctetCount += packet.dwPacketLength;
  m_stat.ullPayloadOctetCount += packet.dwPayloadLength;
  m_stat.llLastRtpTime = packet.llRtpTime;
  m_stat.dwLastSequenceNumber = packet.dwSequenceNumber;
}

void QelRtcpContext::ResetStat() {
  const CAutoLockCS lock(&m_statLock);
  m_stat.ullPacketCount = 0;
  m_stat.ullOctetCount = 0;
  m_stat.ullPayloadOctetCount = 0;
}

QelRtcpStat QelRtcpContext::GetStat() {
  const CAutoLockCS lock(&m_statLock);
  return m_stat;
}

void QelRtcpContext::Schedule(Action& action, LONGLONG llDueTime) {
  m_pPendingAction = &action;
  m_llDueTime = llDueTime;
}

void QelRtcpContext::ExecuteAction(bool bBye) {
  if (!m_pPendingAction) return;
  std::exchange(m_pPendingAction, nullptr)->Execute(*this, bBye, true);
  m_bReported = true;
}

void QelRtcpContext::Send(std::span<const BYTE> packet) {
  if (m_pSender) m_pSender->PutData(packet.data(), static_cast<DWORD>(packet.size()), 0);
}

}  // namespace Qelcaster::rtcp
