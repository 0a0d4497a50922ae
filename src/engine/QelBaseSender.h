#pragma once

#include <atomic>
#include <string>

#include "engine/core/QelBaseModule.h"

namespace Qelcaster {

// The last module of a pipe, whose socket is open from Run to Stop. New settings are kept under
// the module lock until the next Run; only the packet size applies at once.
class CQelBaseSender : public CQelBaseModule {
 public:
  HRESULT Run(LONGLONG llStartTime) override;
  HRESULT Stop() override;

 protected:
  struct NetworkSettings {
    bool operator==(const NetworkSettings&) const = default;

    bool bFixedPorts = false;
    WORD wPort = 0;
    std::string destination;
    std::string localInterface;
    WORD wTtl = 1;
    WORD wMaxPacketSize = 32;
  };

  HRESULT ValidateConfig(const qelcaster_config& /*config*/) override { return S_OK; }
  void OnChangeConfig(const qelcaster_config& config) override;

  // Called with the network closed, and leaves it so when it fails.
  virtual HRESULT SetupNetwork(const NetworkSettings& settings) = 0;
  virtual void CloseNetwork() = 0;

  DWORD GetMaxPacketSize() const { return m_wMaxPacketSize; }

 private:
  NetworkSettings SelectSettings(const qelcaster_config& config) const;
  bool IsReopenSocket(const qelcaster_config& config) const;
  NetworkSettings GetSettings();

  NetworkSettings m_settings;
  std::atomic<WORD> m_wMaxPacketSize = m_settings.wMaxPacketSize;
};

}  // namespace Qelcaster
