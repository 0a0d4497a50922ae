#pragma once

#include <atomic>

#include "engine/packetizers/QelBaseRtpPacketizer.h"

// For streams that need no parser, above all system and program streams: each sample is cut,
// unread, into pieces of about equal size.
namespace Qelcaster::Paketizers {

// Sends the pieces as they are.
class CQelSimplePacketizer final : public CQelBasePacketizer {
 private:
  HRESULT ValidateConfig(const qelcaster_config& config) override;
  void OnChangeConfig(const qelcaster_config& config) override;
  void ProcessSample(const CSampleDescr& sample) override;

  std::atomic<DWORD> m_dwMaxPacketSize = 0;
};

// Sends each piece behind an RTP header.
class CQelSimpleRtpPacketizer final : public CQelBaseRtpPacketizer {
 private:
  void ProcessSample(const CSampleDescr& sample) override;
};

}  // namespace Qelcaster::Paketizers
