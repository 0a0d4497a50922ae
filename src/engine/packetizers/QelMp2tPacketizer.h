#pragma once

#include <vector>

#include "engine/packetizers/QelParsingPacketizer.h"
#include "engine/parsers/Mp2tParser.h"

namespace Qelcaster::Paketizers {

// Sends an MPEG-2 transport stream in groups of whole transport packets, as many to a group as is
// configured. A group has the times of the sample in which its first packet began.
template <class Base>
class CQelMp2tPacketizer : public CQelParsingPacketizer<Parsers::CMp2tParser, Base> {
 protected:
  // Refuses a packet size that leaves no room for a group behind a header of this size.
  HRESULT ValidateGroupSize(const qelcaster_config& config, DWORD dwHeaderSize);
  void DiscardPacket() override;

  // Called under the packetizer lock when the packet size or the size of a group has changed.
  virtual void OnChangeSizes(const qelcaster_config& config) = 0;
  virtual BYTE* GetGroupBuffer() = 0;
  virtual void SendGroup(const CSampleDescr& group) = 0;

  // These two change under both the module lock and the packetizer lock, and are 0 until the
  // first configuration.
  DWORD m_dwMaxPacketSize = 0;
  DWORD m_dwTargetSize = 0;

 private:
  void OnChangeConfig(const qelcaster_config& config) override;
  void SendHeldPacket() override;

  void OnStartBlock(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo,
                    DWORD dwAuxSize) override;
  void OnData(const BYTE* pData, DWORD dwLength) override;
  void OnEndBlock(QelBlockType type) override;

  CSampleDescr m_group;
  // Cleared when the start of the transport packet at hand has been discarded, so that its rest
  // does not shift all the packets that follow.
  bool m_bHasPacketStart = false;
};

// Sends each group as it is, in a datagram or on a TCP connection.
class CQelMp2tUdpPacketizer final : public CQelMp2tPacketizer<CQelBasePacketizer> {
 private:
  HRESULT ValidateConfig(const qelcaster_config& config) override;
  void OnChangeSizes(const qelcaster_config& config) override;
  BYTE* GetGroupBuffer() override { return m_buffer.data(); }
  void SendGroup(const CSampleDescr& group) override { DeliverToNext(group); }

  std::vector<BYTE> m_buffer;
};

// Sends each group behind an RTP header (RFC 2250, 2).
class CQelMp2tRtpPacketizer final : public CQelMp2tPacketizer<CQelBaseRtpPacketizer> {
 private:
  HRESULT ValidateConfig(const qelcaster_config& config) override;
  void OnChangeSizes(const qelcaster_config& config) override;
  BYTE* GetGroupBuffer() override { return GetPayloadBuffer(); }
  void SendGroup(const CSampleDescr& group) override;
};

}  // namespace Qelcaster::Paketizers
