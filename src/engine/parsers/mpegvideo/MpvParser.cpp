#include "engine/parsers/mpegvideo/MpvParser.h"

#include <utility>

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kWorkBufferSize = 2'000'000;
constexpr std::size_t kStoreSize = 1024;

bool BelongsToSequence(MpvExtensionId id) {
  return id == MpvExtensionId::kSequence || id == MpvExtensionId::kSequenceDisplay ||
         id == MpvExtensionId::kSequenceScalable;
}

}  // namespace

CMpvParser::CMpvParser(IParserHandler* pHandler)
    : CStartCodeParser(pHandler, kWorkBufferSize, kStartCodePrefix) {
  m_store.reserve(kStoreSize);
}

void CMpvParser::ReadDecoderConfig(std::span<const BYTE> block) {
  CMpvParser reader(nullptr);
  reader.AddSample({block.data(), static_cast<DWORD>(block.size())});
  reader.EndOfStream();
  m_store.assign(reader.m_store.begin(), reader.m_store.end());
}

void CMpvParser::EndOfStream() {
  CStartCodeParser::EndOfStream();
  ClosePicture();
}

void CMpvParser::Reset() {
  CStartCodeParser::Reset();
  ForgetPicture();
}

HRESULT CMpvParser::OnDrop(QelDropMode dropMode) {
  ForgetPicture();
  return CStartCodeParser::OnDrop(dropMode);
}

void CMpvParser::ForgetPicture() {
  m_gopHeader.Clear();
  m_picHeader.Clear();
  m_extParser.Clear();
  m_info = {};
  m_bInPicture = false;
  // A header that has lost its extension would make receivers take MPEG-2 for MPEG-1.
  if (std::exchange(m_bStoreOpen, false)) m_store.clear();
}

void CMpvParser::ParseHeaders(const CSampleDescr& unit, DWORD dwStartCode) {
  if (dwStartCode >= kMpvFirstSliceStartCode && dwStartCode <= kMpvLastSliceStartCode) {
    return OnSlice(unit);
  }
  ClosePicture();
  switch (dwStartCode) {
    case kMpvSequenceHeaderCode:
      return OnSequenceHeader(unit);
    case kMpvGroupStartCode:
      return OnGopHeader(unit);
    case kMpvExtensionStartCode:
      return OnExtension(unit);
    case kMpvPictureStartCode:
      return OnPictureHeader(unit);
  }
}

void CMpvParser::OnSequenceHeader(const CSampleDescr& unit) {
  // The copy follows a stream that changes its format, but a damaged header does not replace it.
  m_bStoreOpen = m_seqHeader.Read(unit.Bytes()) || m_store.empty();
  if (m_bStoreOpen) {
    m_store.clear();
    m_storedExtensions.reset();
    StoreHeader(unit);
  }
  m_info.bSequenceHeader = true;
  DeliverHeader(unit);
}

void CMpvParser::OnGopHeader(const CSampleDescr& unit) {
  m_bStoreOpen = false;
  if (!m_info.bSequenceHeader) DeliverStoredHeaders();
  m_gopHeader.Read(unit.Bytes());
  DeliverHeader(unit);
}

void CMpvParser::OnExtension(const CSampleDescr& unit) {
  m_extParser.Parse(unit.Bytes());
  StoreExtension(unit);
  DeliverHeader(unit);
}

void CMpvParser::OnPictureHeader(const CSampleDescr& unit) {
  m_bStoreOpen = false;
  m_picHeader.Read(unit.Bytes());
  m_info.wTemporalReference = m_picHeader.temporal_reference;
  m_info.type = m_picHeader.picture_coding_type;
  m_info.bFullPelBackward = m_picHeader.full_pel_backward_vector;
  m_info.backwardFCode = m_picHeader.backward_f_code;
  m_info.bFullPelForward = m_picHeader.full_pel_forward_vector;
  m_info.forwardFCode = m_picHeader.forward_f_code;

  m_bKeyFrameSeen |= m_info.type == MpvPictureType::kI;
  if (!IsDropping()) DeliverHeader(unit);
}

void CMpvParser::OnSlice(const CSampleDescr& unit) {
  if (IsDropping()) return;
  if (!std::exchange(m_bInPicture, true)) {
    StartBlock({nullptr, 0, unit.llCTS, unit.llDTS}, QelBlockType::kFrame, &m_info, sizeof m_info);
  }
  DeliverData(unit, QelBlockType::kFramePart, &m_info, sizeof m_info);
  m_info.bSequenceHeader = false;
}

void CMpvParser::ClosePicture() {
  if (std::exchange(m_bInPicture, false)) EndBlock(QelBlockType::kFrame);
}

void CMpvParser::StoreHeader(const CSampleDescr& unit) {
  if (m_store.size() + unit.dwLength > kStoreSize) return;
  m_store.insert(m_store.end(), unit.pData, unit.pData + unit.dwLength);
}

void CMpvParser::StoreExtension(const CSampleDescr& unit) {
  const MpvExtensionId id = m_extParser.GetLastId();
  const auto index = static_cast<std::size_t>(id);
  if (!m_bStoreOpen || m_store.empty()) return;
  if (!BelongsToSequence(id) || m_storedExtensions[index]) return;
  m_storedExtensions.set(index);
  StoreHeader(unit);
}

void CMpvParser::DeliverStoredHeaders() {
  if (m_store.empty()) return;
  m_info.bSequenceHeader = true;
  DeliverHeader({m_store.data(), static_cast<DWORD>(m_store.size())});
}

void CMpvParser::DeliverHeader(const CSampleDescr& unit) {
  DeliverData(unit, QelBlockType::kHeader, &m_info, sizeof m_info);
}

}  // namespace Qelcaster::Parsers
