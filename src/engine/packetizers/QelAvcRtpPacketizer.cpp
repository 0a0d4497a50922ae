#include "engine/packetizers/QelAvcRtpPacketizer.h"

#include <algorithm>
#include <utility>

#include "wintools/ByteOrder.h"

namespace Qelcaster::Paketizers {
namespace {

using Parsers::NalHeader;

// RFC 6184, 5.7.1
constexpr BYTE kStapAType = 24;
constexpr DWORD kStapAHeaderSize = 1;
constexpr DWORD kUnitSizeFieldSize = 2;

// RFC 6184, 5.8
constexpr BYTE kFuAType = 28;
constexpr DWORD kFuAHeaderSize = 2;
constexpr BYTE kStartBit = 0x80;
constexpr BYTE kEndBit = 0x40;

}  // namespace

// Receivers find the block's parameter sets in the session description. Without a block, the
// packets are the only way to get any to them.
HRESULT CQelAvcRtpPacketizer::Initialize(const QelStreamDescr& stream) {
  const CAutoLockCS lock(&m_packetizerLock);
  const std::span<const BYTE> block = stream.GetDecoderConfig();
  const bool bHasBlock =
      m_parser.InitParser(block.data(), static_cast<DWORD>(block.size()), stream.dwNalLengthSize);
  m_parser.SetConfigBlock(block);
  m_parser.SetSeparateParamSets(!bHasBlock);
  return CQelParsingRtpPacketizer::Initialize(stream);
}

void CQelAvcRtpPacketizer::OnStartBlock(const CSampleDescr& block, QelBlockType type,
                                        const void* /*pAuxInfo*/, DWORD /*dwAuxSize*/) {
  if (type == QelBlockType::kFrame) m_accessUnit = block;
}

// Each call brings one whole NAL unit.
void CQelAvcRtpPacketizer::OnData(const BYTE* pData, DWORD dwLength) {
  if (!GetPayloadBuffer()) return;  // Not configured yet.
  m_accessUnit.dwLength -= dwLength;

  if (m_dwPayloadLength > 0 &&
      IsBetterToSend(m_dwPayloadLength, m_dwPayloadLength + kUnitSizeFieldSize + dwLength)) {
    CompleteStapA(false);
  }
  if (m_dwPayloadLength > 0 || GetFragments(dwLength).dwCount == 1) {
    AddNalu(pData, dwLength);
  } else {
    SendFragments(pData, dwLength);
  }
}

void CQelAvcRtpPacketizer::OnEndBlock(QelBlockType type) {
  if (type == QelBlockType::kFrame && m_dwPayloadLength > 0) CompleteStapA(true);
}

void CQelAvcRtpPacketizer::AddNalu(const BYTE* pPtr, DWORD dwLength) {
  BYTE* pPayload = GetPayloadBuffer();
  BYTE& indicator = pPayload[0];
  if (m_dwPayloadLength == 0) {
    indicator = 0;
    m_dwPayloadLength = kStapAHeaderSize;
  }
  // The packet counts as damaged if any of its units is, and has the highest of their priorities.
  indicator = ((indicator | *pPtr) & NalHeader::kForbiddenBit) |
              std::max(indicator & NalHeader::kRefIdcMask, *pPtr & NalHeader::kRefIdcMask);

  BYTE* pUnit =
      WinTools::StoreBigEndian<kUnitSizeFieldSize>(pPayload + m_dwPayloadLength, dwLength);
  std::copy_n(pPtr, dwLength, pUnit);
  m_dwPayloadLength += kUnitSizeFieldSize + dwLength;
}

void CQelAvcRtpPacketizer::CompleteStapA(bool bMarker) {
  *GetPayloadBuffer() |= kStapAType;
  SendPayload(bMarker);
}

// The NAL header counts towards the first fragment, but travels in the two bytes before each.
void CQelAvcRtpPacketizer::SendFragments(const BYTE* pUnit, DWORD dwLength) {
  const DWORD dwSize = GetFragments(dwLength).dwSize;
  for (DWORD dwOffset = 0; dwOffset < dwLength; dwOffset += dwSize) {
    const DWORD dwBegin = std::max<DWORD>(dwOffset, sizeof(NalHeader));
    const DWORD dwEnd = std::min(dwOffset + dwSize, dwLength);
    AddFragment(pUnit + dwBegin, dwEnd - dwBegin);
    CompleteFuA(*pUnit, dwOffset == 0, dwEnd == dwLength);
  }
}

void CQelAvcRtpPacketizer::AddFragment(const BYTE* pPtr, DWORD dwLength) {
  std::copy_n(pPtr, dwLength, GetPayloadBuffer() + kFuAHeaderSize);
  m_dwPayloadLength = kFuAHeaderSize + dwLength;
}

void CQelAvcRtpPacketizer::CompleteFuA(BYTE nalHeader, bool bFirstInUnit, bool bLastInUnit) {
  BYTE* pPayload = GetPayloadBuffer();
  pPayload[0] = (nalHeader & ~NalHeader::kTypeMask) | kFuAType;
  pPayload[1] = (bFirstInUnit ? kStartBit : 0) | (bLastInUnit ? kEndBit : 0) |
                (nalHeader & NalHeader::kTypeMask);
  SendPayload(bLastInUnit && m_accessUnit.dwLength == 0);
}

void CQelAvcRtpPacketizer::SendPayload(bool bMarker) {
  WriteRtpHeader(m_accessUnit.llCTS, m_accessUnit.llDTS, bMarker);
  SendPacket(std::exchange(m_dwPayloadLength, 0));
}

}  // namespace Qelcaster::Paketizers
