#include "engine/packetizers/QelMpvRtpPacketizer.h"

#include "wintools/ByteOrder.h"

namespace Qelcaster::Paketizers {
namespace {

using Parsers::MpvPictureType;

// RFC 2250, 3.4. The MPEG-2 extension of this header is not sent, so T, AN and N are 0.
constexpr DWORD kVideoHeaderSize = 4;

// RFC 2250, 3.4 forbids the type 0, which the parser gives until it has read a picture header: at
// the start, and after a flush or a drop. Headers sent before then go out as those of an I picture,
// and so does a broken picture header that reads 0 itself.
MpvPictureType GetPictureType(const Parsers::MpvPictureInfo& info) {
  return info.type == MpvPictureType::kNone ? MpvPictureType::kI : info.type;
}

DWORD MakeVideoHeader(const Parsers::MpvPictureInfo& info, bool bBeginsSlice, bool bEndsSlice) {
  return info.wTemporalReference << 16 | info.bSequenceHeader << 13 | bBeginsSlice << 12 |
         bEndsSlice << 11 | static_cast<DWORD>(GetPictureType(info)) << 8 |
         info.bFullPelBackward << 7 | info.backwardFCode << 4 | info.bFullPelForward << 3 |
         info.forwardFCode;
}

}  // namespace

// The session description has no place for a sequence header, so one that a source keeps out of
// its samples can reach receivers only in the packets.
HRESULT CQelMpvRtpPacketizer::Initialize(const QelStreamDescr& stream) {
  const CAutoLockCS lock(&m_packetizerLock);
  m_parser.ReadDecoderConfig(stream.GetDecoderConfig());
  return CQelVideoRtpPacketizer::Initialize(stream);
}

void CQelMpvRtpPacketizer::OnStartBlock(const CSampleDescr& block, QelBlockType type,
                                        const void* pAuxInfo, DWORD dwAuxSize) {
  if (type != QelBlockType::kFramePart) {
    m_info = *static_cast<const Parsers::MpvPictureInfo*>(pAuxInfo);
  }
  CQelVideoRtpPacketizer::OnStartBlock(block, type, pAuxInfo, dwAuxSize);
}

DWORD CQelMpvRtpPacketizer::GetPayloadHeaderSize() const { return kVideoHeaderSize; }

void CQelMpvRtpPacketizer::WriteRtpHeader(LONGLONG llCTS, LONGLONG llDTS, bool bMarker) {
  WinTools::StoreBigEndian<kVideoHeaderSize>(GetPayloadBuffer(),
                                             MakeVideoHeader(m_info, BeginsUnit(), EndsUnit()));
  // A sequence header is in the first packet of its picture, and S is for that packet only.
  m_info.bSequenceHeader = false;
  CQelBaseRtpPacketizer::WriteRtpHeader(llCTS, llDTS, bMarker);
}

}  // namespace Qelcaster::Paketizers
