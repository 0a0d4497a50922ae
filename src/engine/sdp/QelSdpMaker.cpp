/*
 * Chooses one profile object at construction and forwards each step to it. The steps build strings
 * and vectors, which can throw, so each runs inside CatchAll, whose HRESULT the caller gets.
 */
#include "engine/sdp/QelSdpMaker.h"

#include <new>

#include "engine/sdp/QelIsmaSdpProfile.h"
#include "engine/sdp/QelNokiaSdpProfile.h"
#include "platform/Result.h"

namespace Qelcaster::sdp {

// Defined here so that the base's own file need not know the classes derived from it.
std::unique_ptr<QelSdpProfile> QelSdpProfile::Create(const qelcaster_config& config) {
  switch (config.sdpProfile) {
    case QelSdpProfileKind::kIsma:
      // With nothrow, failing to allocate the object gives null, just as an unknown kind does, so
      // the steps report both as E_NOTIMPL.
      return std::unique_ptr<QelSdpProfile>(new (std::nothrow) QelIsmaSdpProfile(config));
    case QelSdpProfileKind::kNokiaAvc:
      return std::unique_ptr<QelSdpProfile>(new (std::nothrow) QelNokiaSdpProfile(config));
    default:
      return nullptr;
  }
}

CQelSdpMaker::CQelSdpMaker(const qelcaster_config& config)
    : m_pProfile(QelSdpProfile::Create(config)) {}

HRESULT CQelSdpMaker::MakeHead() {
  return m_pProfile ? CatchAll([&] { return m_pProfile->InitSession(); }) : E_NOTIMPL;
}

HRESULT CQelSdpMaker::AddStream(const QelStreamDescr& stream) {
  return m_pProfile ? CatchAll([&] { return m_pProfile->AddStreamMedia(stream); }) : E_NOTIMPL;
}

HRESULT CQelSdpMaker::CompleteMessage() {
  return m_pProfile ? CatchAll([&] { return m_pProfile->SetConnection(); }) : E_NOTIMPL;
}

// The record lives inside the profile, so the pointer must not be used after this maker is gone.
CQelSdpData* CQelSdpMaker::GetSdpData() { return m_pProfile ? m_pProfile->GetSdpData() : nullptr; }

}  // namespace Qelcaster::sdp
