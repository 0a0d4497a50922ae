#include "engine/parsers/mpeg4/Mp4vParser.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kWorkBufferSize = 2'000'000;
constexpr DWORD kCodeSize = CStartCodeScanner::kCodeSize;

// ISO/IEC 14496-2, table 6-3
constexpr DWORD kFirstVolStartCode = 0x120;
constexpr DWORD kLastVolStartCode = 0x12F;
constexpr DWORD kVosStartCode = 0x1B0;
constexpr DWORD kGovStartCode = 0x1B3;
constexpr DWORD kVisualObjectStartCode = 0x1B5;
constexpr DWORD kVopStartCode = 0x1B6;

bool IsVolStartCode(DWORD dwStartCode) {
  return dwStartCode >= kFirstVolStartCode && dwStartCode <= kLastVolStartCode;
}

template <class Header>
bool ReadAfresh(Header& header, std::span<const BYTE> unit) {
  header.Clear();
  return header.Read(unit);
}

}  // namespace

CMp4vParser::CMp4vParser(IParserHandler* pHandler)
    : CStartCodeParser(pHandler, kWorkBufferSize, kStartCodePrefix) {}

void CMp4vParser::ReadDecoderConfig(std::span<const BYTE> block) {
  const BYTE* const pEnd = block.data() + block.size();
  CStartCodeScanner scanner;
  for (const BYTE* p = block.data(); (p = scanner.FindNext(p, pEnd));) {
    if (IsVolStartCode(scanner.GetCode())) ReadAfresh(m_volHeader, {p - kCodeSize, pEnd});
  }
}

void CMp4vParser::Reset() {
  CStartCodeParser::Reset();
  m_vopHeader.Reset();
}

// User data, the start of a video object and the end of a sequence stay with the unit before.
bool CMp4vParser::IsSignificant(DWORD dwStartCode) const {
  return dwStartCode == kVopStartCode || dwStartCode == kGovStartCode ||
         dwStartCode == kVosStartCode || dwStartCode == kVisualObjectStartCode ||
         IsVolStartCode(dwStartCode);
}

void CMp4vParser::ParseHeaders(const CSampleDescr& unit, DWORD dwStartCode) {
  if (dwStartCode == kVopStartCode) return DeliverVOP(unit);

  ReadHeader(unit.Bytes(), dwStartCode);
  DeliverData({unit.pData, unit.dwLength}, QelBlockType::kHeader);
}

void CMp4vParser::ReadHeader(std::span<const BYTE> unit, DWORD dwStartCode) {
  if (dwStartCode == kVosStartCode) {
    ReadAfresh(m_vosHeader, unit);
  } else if (dwStartCode == kVisualObjectStartCode) {
    ReadAfresh(m_voHeader, unit);
  } else if (IsVolStartCode(dwStartCode)) {
    ReadAfresh(m_volHeader, unit);
  } else if (ReadAfresh(m_govHeader, unit)) {
    m_vopHeader.OnTimeCode(m_govHeader.time_code);
  }
}

void CMp4vParser::DeliverVOP(const CSampleDescr& unit) {
  m_vopHeader.Clear();
  if (!m_vopHeader.Read(unit.Bytes(), unit.llCTS, m_volHeader)) return;

  m_bKeyFrameSeen |= m_vopHeader.vop_coding_type == Mp4VopType::kI;
  if (IsDropping()) return;

  CSampleDescr vop = unit;
  vop.llCTS = m_vopHeader.GetTime(GetTimeSource());
  if (m_vopHeader.vop_coded && !m_volHeader.resync_marker_disable) {
    SplitVOP(vop);
  } else {
    DeliverData(vop, QelBlockType::kFrame);
  }
}

void CMp4vParser::SplitVOP(const CSampleDescr& vop) {
  // The marker ends in its third byte.
  CStartCodeScanner scanner({static_cast<BYTE>(m_vopHeader.GetResyncMarkerMask() >> 8),
                             static_cast<BYTE>(m_vopHeader.GetResyncMarkerValue() >> 8)});
  const BYTE* const pEnd = vop.pData + vop.dwLength;

  StartBlock({nullptr, vop.dwLength, vop.llCTS, vop.llDTS}, QelBlockType::kFrame);
  for (const BYTE* pPacket = vop.pData; pPacket != pEnd;) {
    scanner.Reset();
    const BYTE* pAfterMarker = scanner.FindNext(pPacket + kCodeSize, pEnd);
    const BYTE* pNext = pAfterMarker ? pAfterMarker - kCodeSize : pEnd;
    DeliverData({pPacket, static_cast<DWORD>(pNext - pPacket)}, QelBlockType::kFramePart);
    pPacket = pNext;
  }
  EndBlock(QelBlockType::kFrame);
}

}  // namespace Qelcaster::Parsers
