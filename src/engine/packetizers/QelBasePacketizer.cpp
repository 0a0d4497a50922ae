#include "engine/packetizers/QelBasePacketizer.h"

#include "logging/Logging.h"

namespace Qelcaster::Paketizers {

HRESULT CQelBasePacketizer::PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) {
  const CAutoLockCS lock(&m_packetizerLock);
  if (pData && dwLength > 0) ProcessSample({pData, dwLength, llTime, llTime});
  return S_OK;
}

HRESULT CQelBasePacketizer::Flush() {
  CQelBaseModule::Flush();
  return S_OK;
}

HRESULT CQelBasePacketizer::Run(LONGLONG llStartTime) {
  LOG_AND_RETURN_IF_FAILED(CQelBaseModule::Run(llStartTime));

  // The parser needs the parameter sets, and the samples may never repeat them.
  if (GetStream().type == QelStreamType::kH264) {
    const std::span<const BYTE> block = GetStream().GetDecoderConfig();
    PutData(block.data(), static_cast<DWORD>(block.size()), llStartTime);
  }
  return S_OK;
}

void CQelBasePacketizer::DeliverToNext(const CSampleDescr& packet) {
  if (IQelStream* pNext = GetNext()) pNext->PutData(packet.pData, packet.dwLength, packet.llCTS);
}

}  // namespace Qelcaster::Paketizers
