#include "engine/QelBaseSender.h"

#include "logging/Logging.h"

namespace Qelcaster {

HRESULT CQelBaseSender::Run(LONGLONG llStartTime) {
  if (IsModuleRunning()) return S_OK;
  if (!IsModuleStopped()) CloseNetwork();
  LOG_AND_RETURN_IF_FAILED(SetupNetwork(GetSettings()));
  return CQelBaseModule::Run(llStartTime);
}

HRESULT CQelBaseSender::Stop() {
  if (!IsModuleStopped()) CloseNetwork();
  return CQelBaseModule::Stop();
}

void CQelBaseSender::OnChangeConfig(const qelcaster_config& config) {
  if (!IsReopenSocket(config)) return;
  m_settings = SelectSettings(config);
  m_wMaxPacketSize = m_settings.wMaxPacketSize;
  LOG_TRACE(1, "CQelBaseSender::OnChangeConfig dest %s:%d, interf %s",
            m_settings.destination.c_str(), m_settings.wPort, m_settings.localInterface.c_str());
}

CQelBaseSender::NetworkSettings CQelBaseSender::SelectSettings(
    const qelcaster_config& config) const {
  return {.bFixedPorts = config.bFixedPorts,
          .wPort = config.GetPort(GetCategory()),
          .destination = config.szAddress,
          .localInterface = config.szInterface,
          .wTtl = config.wTtl,
          .wMaxPacketSize = config.wMaxPacketSize};
}

bool CQelBaseSender::IsReopenSocket(const qelcaster_config& config) const {
  return SelectSettings(config) != m_settings;
}

CQelBaseSender::NetworkSettings CQelBaseSender::GetSettings() {
  const CAutoLockCS lock(&m_moduleLock);
  return m_settings;
}

}  // namespace Qelcaster
