#include "engine/packetizers/QelVideoRtpPacketizer.h"

#include <algorithm>

namespace Qelcaster::Paketizers {
namespace {

// Far more than the headers of a picture take. Beyond it they leave without waiting for one.
constexpr std::size_t kMaxHeldSize = 64 << 10;

}  // namespace

void CQelBaseVideoRtpPacketizer::BeginBlock(const CSampleDescr& block, QelBlockType type) {
  m_blockType = type;
  if (type != QelBlockType::kFrame) return;
  m_llPictureCTS = block.llCTS;
  m_llPictureDTS = block.llDTS;
  PackHeldHeaders();
}

void CQelBaseVideoRtpPacketizer::PackBlock(std::span<const BYTE> bytes) {
  if (!GetPayloadBuffer()) return;  // Not configured yet.

  if (m_blockType == QelBlockType::kHeader) {
    HoldHeader(bytes);
  } else {
    PackUnit(bytes, m_blockType == QelBlockType::kFramePart && KeepsPartsWhole());
  }
}

void CQelBaseVideoRtpPacketizer::SendHeldHeaders() {
  PackHeldHeaders();
  CompletePacket(false);
}

void CQelBaseVideoRtpPacketizer::DiscardPacket() {
  m_heldHeaders.clear();
  m_heldSizes.clear();
  m_dwLength = 0;
  m_bBeginsUnit = m_bEndsUnit = false;
}

void CQelBaseVideoRtpPacketizer::HoldHeader(std::span<const BYTE> header) {
  if (m_heldHeaders.size() + header.size() > kMaxHeldSize) {
    PackHeldHeaders();
    PackHeader(header);
    return;
  }
  m_heldHeaders.insert(m_heldHeaders.end(), header.begin(), header.end());
  m_heldSizes.push_back(header.size());
}

void CQelBaseVideoRtpPacketizer::PackHeldHeaders() {
  std::span<const BYTE> rest = m_heldHeaders;
  for (const std::size_t size : m_heldSizes) {
    PackHeader(rest.first(size));
    rest = rest.subspan(size);
  }
  m_heldHeaders.clear();
  m_heldSizes.clear();
}

void CQelBaseVideoRtpPacketizer::PackHeader(std::span<const BYTE> header) {
  Fill(header, MakeRoom(header.size(), true));
  // A receiver looks for a header at the start of a packet, not behind the tail of another.
  if (header.size() > GetCapacity()) CompletePacket(false);
}

// A unit's last piece stays in the packet until it is known whether the picture ends with it.
void CQelBaseVideoRtpPacketizer::PackUnit(std::span<const BYTE> unit, bool bKeepWhole) {
  if (m_bEndsUnit) CompletePacket(false);
  const DWORD dwPieceSize = MakeRoom(unit.size(), bKeepWhole);
  m_bBeginsUnit = true;
  Fill(unit, dwPieceSize);
  m_bEndsUnit = true;
}

// Gives the size of the pieces for bytes that are to follow the headers in the packet. Headers
// that leave them no room are sent alone.
DWORD CQelBaseVideoRtpPacketizer::MakeRoom(std::size_t size, bool bKeepWhole) {
  const auto getTotal = [&] { return m_dwLength + static_cast<DWORD>(size); };
  if (bKeepWhole) {
    if (getTotal() > GetCapacity()) CompletePacket(false);
    if (getTotal() <= GetCapacity()) return GetCapacity();
  } else if (m_dwLength > 0 && m_dwLength >= GetFragments(getTotal()).dwSize) {
    CompletePacket(false);
  }
  return GetFragments(getTotal()).dwSize;
}

// Sends every piece but the last.
void CQelBaseVideoRtpPacketizer::Fill(std::span<const BYTE> bytes, DWORD dwPieceSize) {
  BYTE* const pPiece = GetPayloadBuffer() + GetPayloadHeaderSize();
  for (;;) {
    const std::size_t count = std::min<std::size_t>(bytes.size(), dwPieceSize - m_dwLength);
    std::copy_n(bytes.data(), count, pPiece + m_dwLength);
    m_dwLength += static_cast<DWORD>(count);
    bytes = bytes.subspan(count);
    if (bytes.empty()) return;
    CompletePacket(false);
  }
}

void CQelBaseVideoRtpPacketizer::CompletePacket(bool bMarker) {
  if (m_dwLength == 0) return;
  WriteRtpHeader(m_llPictureCTS, m_llPictureDTS, bMarker);
  SendPacket(GetPayloadHeaderSize() + m_dwLength);
  m_dwLength = 0;
  m_bBeginsUnit = m_bEndsUnit = false;
}

}  // namespace Qelcaster::Paketizers
