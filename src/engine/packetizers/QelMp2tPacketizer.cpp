#include "engine/packetizers/QelMp2tPacketizer.h"

#include <algorithm>

#include "platform/Result.h"

namespace Qelcaster::Paketizers {
namespace {

using Parsers::kTransportPacketSize;

ULONGLONG GetGroupSize(const qelcaster_config& config) {
  return std::max<ULONGLONG>(config.dwTsPackets, 1) * kTransportPacketSize;
}

}  // namespace

template <class Base>
HRESULT CQelMp2tPacketizer<Base>::ValidateGroupSize(const qelcaster_config& config,
                                                    DWORD dwHeaderSize) {
  const bool bFits = dwHeaderSize + GetGroupSize(config) <= config.GetPacketSizeLimit();
  return bFits ? S_OK : this->Fail("Very small packet size.");
}

template <class Base>
void CQelMp2tPacketizer<Base>::OnChangeConfig(const qelcaster_config& config) {
  const auto dwTargetSize = static_cast<DWORD>(GetGroupSize(config));
  if (config.wMaxPacketSize == m_dwMaxPacketSize && dwTargetSize == m_dwTargetSize) return;

  // No sample may meet the new buffer with the old target.
  const CAutoLockCS lock(&this->m_packetizerLock);
  OnChangeSizes(config);
  m_dwMaxPacketSize = config.wMaxPacketSize;
  m_dwTargetSize = dwTargetSize;
}

template <class Base>
void CQelMp2tPacketizer<Base>::OnStartBlock(const CSampleDescr& block, QelBlockType /*type*/,
                                            const void* /*pAuxInfo*/, DWORD /*dwAuxSize*/) {
  if (m_group.dwLength == 0) m_group = {GetGroupBuffer(), 0, block.llCTS, block.llDTS};
  m_bHasPacketStart = m_dwTargetSize != 0;
}

template <class Base>
void CQelMp2tPacketizer<Base>::OnData(const BYTE* pData, DWORD dwLength) {
  if (!m_bHasPacketStart) return;
  std::copy_n(pData, dwLength, GetGroupBuffer() + m_group.dwLength);
  m_group.dwLength += dwLength;
}

template <class Base>
void CQelMp2tPacketizer<Base>::OnEndBlock(QelBlockType /*type*/) {
  if (m_group.dwLength >= m_dwTargetSize) SendHeldPacket();
}

template <class Base>
void CQelMp2tPacketizer<Base>::SendHeldPacket() {
  // The stream may have ended inside a transport packet.
  m_group.dwLength -= m_group.dwLength % kTransportPacketSize;
  if (m_group.dwLength > 0) SendGroup(m_group);
  DiscardPacket();
}

template <class Base>
void CQelMp2tPacketizer<Base>::DiscardPacket() {
  m_group = {};
  m_bHasPacketStart = false;
}

template class CQelMp2tPacketizer<CQelBasePacketizer>;
template class CQelMp2tPacketizer<CQelBaseRtpPacketizer>;

HRESULT CQelMp2tUdpPacketizer::ValidateConfig(const qelcaster_config& config) {
  RETURN_IF_FAILED(ValidateGroupSize(config, 0));
  if (IsModuleRunning() && config.wMaxPacketSize != m_dwMaxPacketSize) {
    return Fail("Can not change maxi packet size in running state.");
  }
  return S_OK;
}

// A group in progress stays as over RTP, unless the buffer that holds it is replaced for a new
// packet size, which is refused while the stream runs.
void CQelMp2tUdpPacketizer::OnChangeSizes(const qelcaster_config& config) {
  if (config.wMaxPacketSize == m_dwMaxPacketSize) return;
  DiscardPacket();
  m_buffer.resize(config.wMaxPacketSize);
}

HRESULT CQelMp2tRtpPacketizer::ValidateConfig(const qelcaster_config& config) {
  RETURN_IF_FAILED(ValidateGroupSize(config, kRtpHeaderSize));
  return CQelBaseRtpPacketizer::ValidateConfig(config);
}

// Unless the packet size changes, a group in progress stays. If it is already over the new target,
// it leaves with the next transport packet, for which the old target has left room.
void CQelMp2tRtpPacketizer::OnChangeSizes(const qelcaster_config& config) {
  CQelBaseRtpPacketizer::OnChangeConfig(config);
}

void CQelMp2tRtpPacketizer::SendGroup(const CSampleDescr& group) {
  WriteRtpHeader(group.llCTS, group.llDTS, false);
  SendPacket(group.dwLength);
}

}  // namespace Qelcaster::Paketizers
