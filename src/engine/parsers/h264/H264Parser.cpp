#include "engine/parsers/h264/H264Parser.h"

#include <algorithm>

#include "engine/parsers/h264/ByteStream.h"
#include "logging/Logging.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kWorkBufferSize = 2'000'000;
constexpr DWORD kShortStartCodeSize = 3;
// More than the largest picture has macroblocks (H.264, table A-1), and so slices.
constexpr DWORD kMaxNalUnits = 1 << 18;
constexpr BYTE kRbspTrailingBits = 0x80;

// Whether the data are whole NAL units behind lengths, and nothing else.
bool IsChainOfLengths(std::span<const BYTE> data, DWORD dwSizeLength) {
  while (data.size() > dwSizeLength) {
    const DWORD dwLength = ReadBigEndian(data.data(), dwSizeLength);
    data = data.subspan(dwSizeLength);
    if (dwLength == 0 || dwLength > data.size() || data[0] & NalHeader::kForbiddenBit) return false;
    data = data.subspan(dwLength);
  }
  return data.empty();
}

// For a stream without a configuration block, by its first sample of at least four bytes.
bool LooksLikeAnnexB(std::span<const BYTE> head, DWORD dwSizeLength) {
  // A short start code also reads as a length: of 0 in one or two bytes, from 256 to 511 in four.
  if (IsAnnexB(head.data(), kShortStartCodeSize)) return !IsChainOfLengths(head, dwSizeLength);
  // What is no likely length is a long start code, padding, or the middle of a unit.
  constexpr DWORD kUnlikelyLength = 1 << 24;
  const DWORD dwLength = ReadBigEndian(head.data(), dwSizeLength);
  return dwLength <= 1 || dwLength >= kUnlikelyLength;
}

// The type or the size of an SEI message (H.264, 7.3.2.3.1).
DWORD ReadSeiNumber(std::span<const BYTE>& rbsp) {
  DWORD dwNumber = 0;
  for (BYTE byte = 0xFF; byte == 0xFF && !rbsp.empty(); rbsp = rbsp.subspan(1)) {
    byte = rbsp[0];
    dwNumber += byte;
  }
  return dwNumber;
}

}  // namespace

CH264Parser::CH264Parser(IParserHandler* pHandler) : CBaseParser(pHandler, kWorkBufferSize) {}

bool CH264Parser::InitParser(const BYTE* pData, DWORD dwLength, DWORD dwSizeLength) {
  // The first sample needs the size too, to tell lengths from start codes.
  m_dwSizeLength = std::clamp<DWORD>(dwSizeLength, 1, kDefaultSizeLength);
  if (dwLength < kShortStartCodeSize) return false;
  Reset();
  m_bAnnexB = IsAnnexB(pData, dwLength);
  m_bInitialized = true;
  return true;
}

void CH264Parser::SetConfigBlock(std::span<const BYTE> block) {
  m_configBlock.assign(block.begin(), block.end());
  StoreConfigBlock();
}

void CH264Parser::EndOfStream() {
  // Only a start code shows where a unit of a byte stream ends. One whose length has not been
  // reached is known to be broken, and is left out.
  if (m_bAnnexB && !m_bWaitingForSync) {
    constexpr BYTE kClosingCode[] = {0, 0, 1, 0};
    AddSample({kClosingCode, sizeof kClosingCode, m_llUnitCTS, m_llUnitDTS});
  }
  SkipNalUnit();
  LoseSync();
}

void CH264Parser::Reset() {
  CBaseParser::Reset();
  LoseSync();
  m_accessUnit.Clear();
  m_picTiming.Clear();
  StoreConfigBlock();
}

HRESULT CH264Parser::OnDrop(QelDropMode dropMode) {
  LoseSync();
  m_accessUnit.Clear();
  m_picTiming.Clear();
  return CBaseParser::OnDrop(dropMode);
}

const PicParameterSet* CH264Parser::GetPicParameterSet(DWORD dwID) {
  return ActivatePicParamSet(dwID) ? m_pActivePps : nullptr;
}

bool CH264Parser::ActivateSeqParamSet(DWORD dwID) {
  const SeqParameterSet* pSps = m_seqParamSets.Find(dwID);
  if (pSps) m_pActiveSps = pSps;
  return pSps != nullptr;
}

bool CH264Parser::ActivatePicParamSet(DWORD dwID) {
  const PicParameterSet* pPps = m_picParamSets.Find(dwID);
  if (!pPps || !ActivateSeqParamSet(pPps->seq_parameter_set_id)) return false;
  m_pActivePps = pPps;
  return true;
}

const BYTE* CH264Parser::ParseData(const CSampleDescr& rest) {
  if (!m_bInitialized) return ReadHead(rest);
  if (m_bAnnexB) return ReadAnnexB(rest);
  return m_dwBodyBytesLeft > 0 ? ReadBody(rest) : ReadLengthField(rest);
}

// It takes four bytes to tell the form of a stream, and the first samples may have fewer.
const BYTE* CH264Parser::ReadHead(const CSampleDescr& rest) {
  if (m_dwFieldBytes == 0 && rest.dwLength >= m_field.size()) {
    m_bAnnexB = LooksLikeAnnexB(rest.Bytes(), m_dwSizeLength);
    m_bInitialized = true;
    return ParseData(rest);
  }
  m_field[m_dwFieldBytes++] = *rest.pData;
  if (m_dwFieldBytes == m_field.size()) {
    const auto head = m_field;
    m_dwFieldBytes = 0;
    AddSample({head.data(), sizeof head, rest.llCTS, rest.llDTS});
  }
  return rest.pData + 1;
}

const BYTE* CH264Parser::ReadAnnexB(const CSampleDescr& rest) {
  const BYTE* pEnd = rest.pData + rest.dwLength;
  const BYTE* pAfterCode = m_scanner.FindNext(rest.pData, pEnd);
  Collect(rest.pData, pAfterCode ? pAfterCode : pEnd);
  if (!pAfterCode) return pEnd;

  if (!m_bWaitingForSync) {
    const std::span<const BYTE> unit = GetCurrentNalUnit();
    TruncateNalUnit(TrimTrailingZeros(unit.first(unit.size() - m_scanner.kCodeSize)).size());
    ProcessNalUnit();
  }
  // The scanner's code ends with the header of the next NAL unit.
  BeginNalUnit(rest);
  Collect(pAfterCode - 1, pAfterCode);
  return pAfterCode;
}

const BYTE* CH264Parser::ReadLengthField(const CSampleDescr& rest) {
  const DWORD dwTaken = std::min(rest.dwLength, m_dwSizeLength - m_dwFieldBytes);
  std::copy_n(rest.pData, dwTaken, m_field.begin() + m_dwFieldBytes);
  m_dwFieldBytes += dwTaken;

  if (m_dwFieldBytes == m_dwSizeLength) {
    m_dwFieldBytes = 0;
    m_dwBodyBytesLeft = ReadBigEndian(m_field.data(), m_dwSizeLength);
    BeginNalUnit(rest);
    if (m_dwBodyBytesLeft > kMaxUnitSize) {
      LOG_ERROR("Skip unit - no room for %u bytes", static_cast<unsigned>(m_dwBodyBytesLeft));
      SkipNalUnit();
    }
  }
  return rest.pData + dwTaken;
}

const BYTE* CH264Parser::ReadBody(const CSampleDescr& rest) {
  // A length that had to be skipped was more likely damaged than true. Lengths have no sync word,
  // but a sample of whole units is as good as one.
  if (m_bWaitingForSync && IsChainOfLengths(rest.Bytes(), m_dwSizeLength)) {
    m_dwBodyBytesLeft = 0;
    return ReadLengthField(rest);
  }
  const DWORD dwTaken = std::min(rest.dwLength, m_dwBodyBytesLeft);
  Collect(rest.pData, rest.pData + dwTaken);
  m_dwBodyBytesLeft -= dwTaken;
  if (m_dwBodyBytesLeft == 0) ProcessNalUnit();
  return rest.pData + dwTaken;
}

void CH264Parser::LoseSync() {
  m_bWaitingForSync = true;
  m_scanner.Reset();
  m_dwFieldBytes = 0;
  m_dwBodyBytesLeft = 0;
}

void CH264Parser::BeginNalUnit(const CSampleDescr& sample) {
  m_bWaitingForSync = false;
  m_llUnitCTS = sample.llCTS;
  m_llUnitDTS = sample.llDTS;
}

void CH264Parser::Collect(const BYTE* pBegin, const BYTE* pEnd) {
  if (m_bWaitingForSync) return;
  const auto dwLength = static_cast<DWORD>(pEnd - pBegin);
  // The picture before must not take the room that this unit needs.
  if (GetCollected().size() + dwLength > kMaxUnitSize) DeliverAcessUnit();
  if (!AppendData(pBegin, dwLength)) SkipNalUnit();
}

// Gives up the rest of the current NAL unit. What came before it is sound, and is delivered.
void CH264Parser::SkipNalUnit() {
  TruncateNalUnit(0);
  DeliverAcessUnit();
  m_bWaitingForSync = true;
}

std::span<const BYTE> CH264Parser::GetCurrentNalUnit() {
  return GetCollected().subspan(m_accessUnit.GetSize());
}

void CH264Parser::TruncateNalUnit(std::size_t length) {
  TruncateCollected(m_accessUnit.GetSize() + static_cast<DWORD>(length));
}

void CH264Parser::ProcessNalUnit() {
  const auto dwLength = static_cast<DWORD>(GetCurrentNalUnit().size());
  if (dwLength == 0) return;
  if (m_accessUnit.GetCount() == kMaxNalUnits) DeliverAcessUnit();

  const NalHeader nal{GetCurrentNalUnit()[0]};
  if (ProcessByType(nal)) {
    m_accessUnit.AddNalUnit(nal, dwLength, m_llUnitCTS);
  } else {
    TruncateNalUnit(0);
  }
}

bool CH264Parser::ProcessByType(NalHeader nal) {
  switch (nal.GetType()) {
    case NalUnitType::kUnspecified:
      return false;
    case NalUnitType::kSei:
      return ProcessSei();
    case NalUnitType::kSeqParamSet:
    case NalUnitType::kPicParamSet:
      return ProcessParamSet();
    case NalUnitType::kAccessUnitDelimiter:
    case NalUnitType::kSeqParamSetExtension:
      DeliverAcessUnit();
      return false;
    default:
      return !nal.IsSlice() || ProcessSlice(nal);
  }
}

bool CH264Parser::ProcessSlice(NalHeader nal) {
  CH264SliceHeader slice(this);
  if (!slice.Parse(nal, GetCurrentNalUnit().subspan(1))) return false;

  if (!m_accessUnit.IsAccessUnitSlice(nal, slice)) DeliverAcessUnit();
  if (!m_accessUnit.IsVclUnitsPresent()) m_accessUnit.UpdateTiming(&m_picTiming);
  m_accessUnit.UpdateInfo(nal, slice);
  return true;
}

// Of a very long SEI only the start is read. That is where picture timing stands.
bool CH264Parser::ProcessSei() {
  DeliverPicture();

  RbspBuffer buffer;
  std::span<const BYTE> rbsp = ExtractRbsp(GetCurrentNalUnit().subspan(1), buffer);
  while (!rbsp.empty() && rbsp[0] != kRbspTrailingBits) {
    const DWORD dwType = ReadSeiNumber(rbsp);
    const DWORD dwSize = ReadSeiNumber(rbsp);
    const std::span<const BYTE> payload = rbsp.first(std::min<std::size_t>(dwSize, rbsp.size()));
    if (dwType == CH264SeiPicTiming::kPayloadType && !m_picTiming.Parse(payload)) return false;
    rbsp = rbsp.subspan(payload.size());
  }
  return true;
}

bool CH264Parser::ProcessParamSet() {
  DeliverPicture();

  const ParamSetUpdate update = StoreParamSet(GetCurrentNalUnit());
  if (update == ParamSetUpdate::kChanged) m_bSeparateParamSets = true;
  if (update == ParamSetUpdate::kRefused || !m_bSeparateParamSets) return false;

  // What is left of pictures that could not be read must not lend its time to the next one.
  if (m_accessUnit.GetTime(QelTimeSource::kFromSamples) != m_llUnitCTS) DeliverAcessUnit();
  return true;
}

ParamSetUpdate CH264Parser::StoreParamSet(std::span<const BYTE> unit) {
  unit = TrimTrailingZeros(unit);
  if (unit.empty() || unit.size() - 1 > kMaxRbspSize) return ParamSetUpdate::kRefused;

  RbspBuffer buffer;
  const std::span<const BYTE> rbsp = ExtractRbsp(unit.subspan(1), buffer);
  const NalUnitType type = NalHeader{unit[0]}.GetType();
  if (type == NalUnitType::kSeqParamSet) return m_seqParamSets.Store(rbsp).update;
  if (type != NalUnitType::kPicParamSet) return ParamSetUpdate::kRefused;

  // Picture timing comes before the first slice, and needs an active set to be read.
  const auto stored = m_picParamSets.Store(rbsp);
  if (stored.update != ParamSetUpdate::kRefused && !m_pActivePps) ActivatePicParamSet(stored.dwID);
  return stored.update;
}

void CH264Parser::StoreConfigBlock() {
  for (const std::span<const BYTE> unit : SplitConfigBlock(m_configBlock)) StoreParamSet(unit);
}

void CH264Parser::DeliverPicture() {
  if (m_accessUnit.IsVclUnitsPresent()) DeliverAcessUnit();
}

void CH264Parser::DeliverAcessUnit() {
  if (m_accessUnit.GetCount() == 0) return;
  m_bKeyFrameSeen |= m_accessUnit.IsIdrPresent();
  const bool bDeliver = !IsDropping();
  const std::span<BYTE> collected = GetCollected();
  const DWORD dwSize = m_accessUnit.GetSize();

  if (bDeliver) {
    const LONGLONG llTime = m_accessUnit.GetTime(GetTimeSource());
    StartBlock({nullptr, dwSize, llTime, m_llUnitDTS}, QelBlockType::kFrame);
  }
  while (m_accessUnit.GetCount() > 0) {
    const CSampleDescr unit = m_accessUnit.GetNalUnit(collected.data());
    if (!bDeliver) continue;
    DeliverData({unit.pData, unit.dwLength, 0, m_llUnitDTS}, QelBlockType::kFramePart, unit.pData,
                sizeof(NalHeader));
  }
  if (bDeliver) EndBlock(QelBlockType::kFrame);

  std::copy(collected.begin() + dwSize, collected.end(), collected.begin());
  TruncateCollected(static_cast<DWORD>(collected.size()) - dwSize);
  m_picTiming.Clear();
}

}  // namespace Qelcaster::Parsers
