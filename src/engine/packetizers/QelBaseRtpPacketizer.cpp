#include "engine/packetizers/QelBaseRtpPacketizer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "wintools/ByteOrder.h"

namespace Qelcaster::Paketizers {
namespace {

using WinTools::StoreBigEndian;

constexpr DWORD kMinPacketSize = 32;
constexpr BYTE kRtpVersion2 = 0x80;  // No padding, no extension, no CSRC.
constexpr BYTE kMarkerBit = 0x80;

}  // namespace

HRESULT CQelBaseRtpPacketizer::Run(LONGLONG llStartTime) {
  const CAutoLockCS lock(&m_packetizerLock);
  m_llRtpTime = 0;
  m_llDTS = 0;
  m_wSequenceNumber = 0;

  RemoveRtcpSource();
  if (IQelRtcpControl* pRtcp = GetRtcpControl()) m_rtcpSource = pRtcp->AddSource(GetStream());
  return CQelBasePacketizer::Run(llStartTime);
}

HRESULT CQelBaseRtpPacketizer::Stop() {
  const CAutoLockCS lock(&m_packetizerLock);
  RemoveRtcpSource();
  return CQelBasePacketizer::Stop();
}

void CQelBaseRtpPacketizer::RemoveRtcpSource() {
  IQelRtcpControl* pRtcp = GetRtcpControl();
  if (pRtcp && m_rtcpSource) pRtcp->RemoveSource(std::exchange(m_rtcpSource, nullptr));
}

void CQelBaseRtpPacketizer::DropSample(QelDropMode dropMode) {
  const CAutoLockCS lock(&m_packetizerLock);
  if (dropMode != QelDropMode::kNone) ++m_wSequenceNumber;
}

HRESULT CQelBaseRtpPacketizer::ValidateConfig(const qelcaster_config& config) {
  if (config.wMaxPacketSize < kMinPacketSize) {
    return Fail("Max packet size can not be less than 32.");
  }
  if (IsModuleRunning() && config.wMaxPacketSize != m_dwConfiguredPacketSize) {
    return Fail("Can not change max packet size in running state.");
  }
  return S_OK;
}

// The lock is taken only for a real change: getting it can take as long as a sample does.
void CQelBaseRtpPacketizer::OnChangeConfig(const qelcaster_config& config) {
  if (config.timeSource != m_timeSource) {
    const CAutoLockCS lock(&m_packetizerLock);
    m_timeSource = config.timeSource;
    OnTimeSourceChange(m_timeSource);
  }
  if (config.wMaxPacketSize != m_dwConfiguredPacketSize) ResizePacket(config);
}

void CQelBaseRtpPacketizer::ResizePacket(const qelcaster_config& config) {
  const CAutoLockCS lock(&m_packetizerLock);
  m_packet = std::vector<BYTE>(config.GetPacketSizeLimit());
  m_dwConfiguredPacketSize = config.wMaxPacketSize;
  m_dwPreferredPayloadSize = std::min(GetMaxPayloadSize() / 2, kMaxPreferredPayloadSize);
  DiscardPacket();
}

BYTE* CQelBaseRtpPacketizer::GetPayloadBuffer() {
  return m_packet.empty() ? nullptr : m_packet.data() + kRtpHeaderSize;
}

DWORD CQelBaseRtpPacketizer::GetMaxPayloadSize() const {
  return m_packet.empty() ? 0 : static_cast<DWORD>(m_packet.size()) - kRtpHeaderSize;
}

void CQelBaseRtpPacketizer::WriteRtpHeader(LONGLONG llCTS, LONGLONG llDTS, bool bMarker) {
  if (m_packet.empty()) return;
  if (IsModuleStopped()) {
    ++m_wSequenceNumber;
    return;
  }
  if (llCTS != kNoTime) m_llRtpTime = TimeToRtp(llCTS);
  m_llDTS = llDTS;

  BYTE* p = m_packet.data();
  *p++ = kRtpVersion2;
  *p++ = (bMarker ? kMarkerBit : 0) | GetRtpPayloadType(GetStream().type);
  p = StoreBigEndian<2>(p, m_wSequenceNumber);
  p = StoreBigEndian<4>(p, m_llRtpTime);
  StoreBigEndian<4>(p, GetStream().dwStreamId);
}

void CQelBaseRtpPacketizer::SendPacket(DWORD dwPayloadLength) {
  if (m_packet.empty() || IsModuleStopped()) return;

  const DWORD dwLength = kRtpHeaderSize + dwPayloadLength;
  const LONGLONG llTime = Rescale(m_llRtpTime, kUnitsPerSecond, GetStream().dwClockRate);
  DeliverToNext({m_packet.data(), dwLength, llTime, m_llDTS});

  if (IQelRtcpControl* pRtcp = GetRtcpControl(); pRtcp && m_rtcpSource) {
    pRtcp->UpdateStats(m_rtcpSource, {dwLength, dwPayloadLength, m_wSequenceNumber, m_llRtpTime});
  }
  ++m_wSequenceNumber;
}

bool CQelBaseRtpPacketizer::IsBetterToSend(DWORD dwCurrent, DWORD dwWithNext) const {
  const auto distance = [this](LONGLONG llSize) {
    return std::abs(llSize - m_dwPreferredPayloadSize);
  };
  return dwWithNext > GetMaxPayloadSize() || distance(dwCurrent) < distance(dwWithNext);
}

CQelBaseRtpPacketizer::Fragments CQelBaseRtpPacketizer::GetFragments(DWORD dwTotal) const {
  const DWORD dwCount = DivideRoundingUp(dwTotal, m_dwPreferredPayloadSize);
  return {dwCount, dwCount == 0 ? 0 : DivideRoundingUp(dwTotal, dwCount)};
}

LONGLONG CQelBaseRtpPacketizer::TimeToRtp(LONGLONG llTime) const {
  return Rescale(llTime, GetStream().dwClockRate, kUnitsPerSecond);
}

}  // namespace Qelcaster::Paketizers
