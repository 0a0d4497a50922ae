#pragma once

#include <memory>

#include "engine/sdp/QelSdpProfile.h"

namespace Qelcaster::sdp {

// Describes one session in the profile that the configuration names: MakeHead, AddStream for each
// stream, CompleteMessage. When it names none, each step gives E_NOTIMPL and there is no record.
// The steps resolve host names, so Windows Sockets must have been started.
class CQelSdpMaker {
 public:
  explicit CQelSdpMaker(const qelcaster_config& config);

  HRESULT MakeHead();
  HRESULT AddStream(const QelStreamDescr& stream);
  HRESULT CompleteMessage();

  CQelSdpData* GetSdpData();

 private:
  const std::unique_ptr<QelSdpProfile> m_pProfile;
};

}  // namespace Qelcaster::sdp
