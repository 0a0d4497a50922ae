#include "engine/packetizers/QelSimplePacketizer.h"

#include <algorithm>

namespace Qelcaster::Paketizers {
namespace {

// The size is rounded down, so a remainder makes one more, short piece.
template <class Send>
void ForEachPiece(const CSampleDescr& sample, DWORD dwMaxSize, Send send) {
  if (dwMaxSize == 0) return;  // Not configured yet.
  const DWORD dwSize = sample.dwLength / DivideRoundingUp(sample.dwLength, dwMaxSize);

  CSampleDescr piece = sample;
  for (DWORD dwLeft = sample.dwLength; dwLeft > 0; dwLeft -= piece.dwLength) {
    piece.dwLength = std::min(dwSize, dwLeft);
    send(piece);
    piece.pData += piece.dwLength;
  }
}

}  // namespace

HRESULT CQelSimplePacketizer::ValidateConfig(const qelcaster_config& config) {
  return config.wMaxPacketSize == 0 ? Fail("Max packet size can not be 0.") : S_OK;
}

void CQelSimplePacketizer::OnChangeConfig(const qelcaster_config& config) {
  m_dwMaxPacketSize = config.GetPacketSizeLimit();
}

void CQelSimplePacketizer::ProcessSample(const CSampleDescr& sample) {
  ForEachPiece(sample, m_dwMaxPacketSize,
               [this](const CSampleDescr& piece) { DeliverToNext(piece); });
}

void CQelSimpleRtpPacketizer::ProcessSample(const CSampleDescr& sample) {
  ForEachPiece(sample, GetMaxPayloadSize(), [this](const CSampleDescr& piece) {
    std::copy_n(piece.pData, piece.dwLength, GetPayloadBuffer());
    WriteRtpHeader(piece.llCTS, piece.llDTS, false);
    SendPacket(piece.dwLength);
  });
}

}  // namespace Qelcaster::Paketizers
