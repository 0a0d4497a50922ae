#pragma once

#include "engine/sdp/QelSdpProfile.h"

namespace Qelcaster::sdp {

// The description that a family of mobile players reads: a short session part, then audio before
// video, each with its own destination and bandwidths. It has no origin, so SAP cannot announce it.
class QelNokiaSdpProfile : public QelSdpProfile {
 public:
  explicit QelNokiaSdpProfile(const qelcaster_config& config) : QelSdpProfile(config) {}

  HRESULT InitSession() override;
  HRESULT SetConnection() override;

 private:
  HRESULT AddMp4vMedia(const QelStreamDescr& stream) override;
  HRESULT AddAacMedia(const QelStreamDescr& stream) override;
  HRESULT AddLatmMedia(const QelStreamDescr& stream) override;
  HRESULT AddH264Media(const QelStreamDescr& stream) override;
  HRESULT AddH263Media(const QelStreamDescr& stream) override;
  HRESULT AddAmrMedia(const QelStreamDescr& stream) override;
  HRESULT AddMpaMedia(const QelStreamDescr& stream) override;
  HRESULT AddMpvMedia(const QelStreamDescr& stream) override;

  HRESULT AddMedia(const QelStreamDescr& stream, const std::string& parameters = {},
                   const char* szEsId = "");
};

}  // namespace Qelcaster::sdp
