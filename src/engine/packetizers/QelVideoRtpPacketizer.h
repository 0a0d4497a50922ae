#pragma once

#include <span>
#include <vector>

#include "engine/packetizers/QelParsingPacketizer.h"

namespace Qelcaster::Paketizers {

// Fills packets as the payload formats of MPEG-1/2 video, MPEG-4 video and H.263 all do. Headers
// travel in front of their picture. The picture, or else each of its parts, is a unit that begins
// a packet and is cut into pieces of about equal size. The marker bit ends the picture.
class CQelBaseVideoRtpPacketizer : public CQelBaseRtpPacketizer {
 protected:
  // A derived class writes its payload header in WriteRtpHeader.
  virtual DWORD GetPayloadHeaderSize() const { return 0; }
  // Whether a part of a picture is cut only when no packet can hold it.
  virtual bool KeepsPartsWhole() const { return false; }

  void BeginBlock(const CSampleDescr& block, QelBlockType type);
  // All the bytes of the block.
  void PackBlock(std::span<const BYTE> bytes);
  void EndPicture() { CompletePacket(true); }
  // Sends the headers that no picture has followed.
  void SendHeldHeaders();
  void DiscardPacket() override;

  // Of the packet at hand.
  bool BeginsUnit() const { return m_bBeginsUnit; }
  bool EndsUnit() const { return m_bEndsUnit; }

 private:
  void HoldHeader(std::span<const BYTE> header);
  void PackHeldHeaders();
  void PackHeader(std::span<const BYTE> header);
  void PackUnit(std::span<const BYTE> unit, bool bKeepWhole);

  DWORD GetCapacity() const { return GetMaxPayloadSize() - GetPayloadHeaderSize(); }
  DWORD MakeRoom(std::size_t size, bool bKeepWhole);
  void Fill(std::span<const BYTE> bytes, DWORD dwPieceSize);
  void CompletePacket(bool bMarker);

  QelBlockType m_blockType = QelBlockType::kHeader;
  LONGLONG m_llPictureCTS = kNoTime;
  LONGLONG m_llPictureDTS = kNoTime;

  // Headers wait outside the packet: those that do not fit it need their picture's time too.
  std::vector<BYTE> m_heldHeaders;
  std::vector<std::size_t> m_heldSizes;

  DWORD m_dwLength = 0;  // Without the payload header.
  bool m_bBeginsUnit = false;
  bool m_bEndsUnit = false;
};

// Joins that to a parser which gives the bytes of each block in one call.
template <class Parser>
class CQelVideoRtpPacketizer : public CQelParsingRtpPacketizer<Parser, CQelBaseVideoRtpPacketizer> {
 protected:
  void OnStartBlock(const CSampleDescr& block, QelBlockType type, const void* /*pAuxInfo*/,
                    DWORD /*dwAuxSize*/) override {
    this->BeginBlock(block, type);
  }

 private:
  void OnData(const BYTE* pData, DWORD dwLength) final { this->PackBlock({pData, dwLength}); }
  void OnEndBlock(QelBlockType type) final {
    if (type == QelBlockType::kFrame) this->EndPicture();
  }
  void SendHeldPacket() final { this->SendHeldHeaders(); }
};

}  // namespace Qelcaster::Paketizers
