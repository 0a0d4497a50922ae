#include "engine/packetizers/QelMp4vRtpPacketizer.h"

#include "platform/Result.h"

namespace Qelcaster::Paketizers {

// Samples can come in a pause before the first run.
HRESULT CQelMp4vRtpPacketizer::Initialize(const QelStreamDescr& stream) {
  RETURN_IF_FAILED(CQelVideoRtpPacketizer::Initialize(stream));
  LearnLayer();
  return S_OK;
}

HRESULT CQelMp4vRtpPacketizer::Run(LONGLONG llStartTime) {
  LearnLayer();
  return CQelVideoRtpPacketizer::Run(llStartTime);
}

// Most containers keep the layer's header out of the samples. Receivers have it from the SDP.
void CQelMp4vRtpPacketizer::LearnLayer() {
  const CAutoLockCS lock(&m_packetizerLock);
  m_parser.ReadDecoderConfig(GetStream().GetDecoderConfig());
}

}  // namespace Qelcaster::Paketizers
