#pragma once

#include "engine/sdp/Mpeg4Iod.h"
#include "engine/sdp/QelSdpProfile.h"

namespace Qelcaster::sdp {

// The full description, with an origin and all session texts, and with the two attributes of the
// Internet Streaming Media Alliance: the version complied with and the initial object descriptor.
class QelIsmaSdpProfile : public QelSdpProfile {
 public:
  explicit QelIsmaSdpProfile(const qelcaster_config& config) : QelSdpProfile(config) {}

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

  QelIsmaTools::CMpeg4Iod m_iod;
};

}  // namespace Qelcaster::sdp
