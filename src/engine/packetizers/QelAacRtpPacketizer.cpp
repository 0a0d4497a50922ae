#include "engine/packetizers/QelAacRtpPacketizer.h"

#include <algorithm>
#include <cstring>

#include "logging/Logging.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster::Paketizers {
namespace {

using WinTools::StoreBigEndian;

constexpr DWORD kPayloadSizeLimit = 1024;

// The AU-headers-length, then for each access unit 13 bits of AU-size and 3 of AU-Index, all 0.
constexpr DWORD kLengthFieldSize = 2;
constexpr DWORD kAuHeaderSize = 2;
constexpr DWORD kAuIndexBits = 3;
constexpr DWORD kMaxAuSize = (1 << 13) - 1;

constexpr DWORD GetHeaderSectionSize(DWORD dwUnitCount) {
  return kLengthFieldSize + dwUnitCount * kAuHeaderSize;
}

}  // namespace

DWORD CQelAacRtpPacketizer::GetMaxPayloadSize() const {
  return std::min(CQelBaseRtpPacketizer::GetMaxPayloadSize(), kPayloadSizeLimit);
}

void CQelAacRtpPacketizer::PrepareParser(const CSampleDescr& sample) {
  if (!m_parser.IsInitialized()) m_parser.InitParser(sample.pData, sample.dwLength);
}

void CQelAacRtpPacketizer::SendFrame(const CSampleDescr& unit) {
  if (unit.dwLength > kMaxAuSize) {
    LOG_ERROR("Skip AAC access unit - %d bytes are too many", static_cast<int>(unit.dwLength));
    // A receiver times the units of an aggregate by their places, so none may span the gap.
    SendHeldPacket();
    return;
  }

  const DWORD dwPayloadLength = GetHeaderSectionSize(m_dwUnitCount) + m_dwDataLength;
  if (IsBetterToSend(dwPayloadLength + GetHeaderSectionSize(1),
                     dwPayloadLength + kAuHeaderSize + unit.dwLength)) {
    SendHeldPacket();
  }

  if (m_dwUnitCount == 0) {
    m_llCTS = unit.llCTS;
    m_llDTS = unit.llDTS;
    if (GetFragments(unit.dwLength).dwCount > 1) return SendFragments(unit);
  }
  AddAccessUnit(unit.dwLength);
  AddAuData(unit.pData, unit.dwLength);
}

void CQelAacRtpPacketizer::SendFragments(const CSampleDescr& unit) {
  ForEachPiece(unit, 0, [&](const CSampleDescr& fragment, DWORD /*dwOffset*/, bool bLast) {
    AddFragment(fragment, unit.dwLength);
    CompletePacket(bLast);
  });
}

// The AU-size of a fragment is that of its whole access unit (RFC 3640, 3.2.3.1).
void CQelAacRtpPacketizer::AddFragment(const CSampleDescr& fragment, DWORD dwUnitSize) {
  AddAccessUnit(dwUnitSize);
  AddAuData(fragment.pData, fragment.dwLength);
}

void CQelAacRtpPacketizer::AddAccessUnit(DWORD dwLength) {
  BYTE* const pHeader = GetPayloadBuffer() + GetHeaderSectionSize(m_dwUnitCount);
  std::memmove(pHeader + kAuHeaderSize, pHeader, m_dwDataLength);
  StoreBigEndian<kAuHeaderSize>(pHeader, dwLength << kAuIndexBits);
  ++m_dwUnitCount;
}

void CQelAacRtpPacketizer::AddAuData(const BYTE* pData, DWORD dwLength) {
  BYTE* const pUnits = GetPayloadBuffer() + GetHeaderSectionSize(m_dwUnitCount);
  std::copy_n(pData, dwLength, pUnits + m_dwDataLength);
  m_dwDataLength += dwLength;
}

void CQelAacRtpPacketizer::CompletePacket(bool bMarker) {
  StoreBigEndian<kLengthFieldSize>(GetPayloadBuffer(), m_dwUnitCount * kAuHeaderSize * 8);
  WriteRtpHeader(m_llCTS, m_llDTS, bMarker);
  SendPacket(GetHeaderSectionSize(m_dwUnitCount) + m_dwDataLength);
  DiscardPacket();
}

void CQelAacRtpPacketizer::SendHeldPacket() {
  if (m_dwUnitCount > 0) CompletePacket(true);
}

void CQelAacRtpPacketizer::DiscardPacket() {
  m_dwUnitCount = 0;
  m_dwDataLength = 0;
}

}  // namespace Qelcaster::Paketizers
