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
  return LOG_IF_FAILED(CQelBaseModule::Run(llStartTime));
}

void CQelBasePacketizer::DeliverToNext(const CSampleDescr& packet) {
  if (IQelStream* pNext = GetNext()) pNext->PutData(packet.pData, packet.dwLength, packet.llCTS);
}

}  // namespace Qelcaster::Paketizers
