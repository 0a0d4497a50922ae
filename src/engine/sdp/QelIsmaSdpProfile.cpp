#include "engine/sdp/QelIsmaSdpProfile.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

#include "engine/sdp/SpropParameterSets.h"
#include "wintools/Addresses.h"
#include "wintools/Strings.h"

namespace Qelcaster::sdp {
namespace {

// The ES_IDs by which the initial object descriptor knows the streams.
constexpr char kVideoEsId[] = "mpeg4-esid:201";
constexpr char kAudioEsId[] = "mpeg4-esid:101";

// The interface that is set, if this computer has it, and otherwise the computer's name.
std::optional<std::string> FindOriginHost(const std::string& localInterface) {
  const auto addresses = WinTools::GetLocalAddresses();
  if (!addresses) return std::nullopt;
  if (WinTools::IsLoopbackName(localInterface)) return "127.0.0.1";
  if (std::ranges::count(*addresses, localInterface) > 0) return localInterface;
  return WinTools::GetHostName();
}

bool Resolve(const std::optional<std::string>& host, std::string& dotted) {
  return host && SUCCEEDED(WinTools::ResolveHostToDottedIPv4(host->c_str(), dotted));
}

}  // namespace

HRESULT QelIsmaSdpProfile::InitSession() {
  // The object's address tells apart the sessions that begin in the same second.
  m_session.sessionId = std::to_string(
      static_cast<std::int32_t>(std::time(nullptr) ^ reinterpret_cast<std::intptr_t>(this)));
  if (!Resolve(FindOriginHost(m_config.szInterface), m_session.originAddress) ||
      !Resolve(m_config.szAddress, m_session.connectionAddress)) {
    return E_FAIL;
  }
  m_session.nTtl = m_config.wTtl;
  if (m_config.bSendRateUncontrolled) {
    m_session.bandwidth = "CT:" + std::to_string(m_config.dwMaxBitrate);
  }

  SetUserAndSessionName();
  m_session.information = m_config.szSdpSessionInfo;
  m_session.uri = m_config.szSdpDescription;
  m_session.email = m_config.szSdpEmail;
  m_session.phone = m_config.szSdpPhone;

  m_iod.Clear();
  return S_OK;
}

HRESULT QelIsmaSdpProfile::SetConnection() {
  const int nVersion = m_iod.GetVersion();
  if (nVersion == 0) return S_OK;

  m_session.attributes.push_back(
      WinTools::FormatString("ISMA-compliance:%d,%d.0,%d", nVersion, nVersion, nVersion));
  m_session.attributes.push_back("mpeg4-iod: \"data:application/mpeg4-iod;base64," +
                                 m_iod.Create() + '"');
  return S_OK;
}

HRESULT QelIsmaSdpProfile::AddMedia(const QelStreamDescr& stream, const std::string& parameters,
                                    const char* szEsId) {
  if (stream.type != QelStreamType::kH263) m_iod.AddStreamDescr(stream);

  const bool bVideo = GetStreamCategory(stream.type) == QelStreamCategory::kVideo;
  CQelSdpMediaData media = MakeMedia(stream);
  media.attributes = {GetRtpMapAttribute(stream),
                      bVideo ? "control:trackID=1" : "control:trackID=2",
                      GetFormatAttribute(stream, parameters), szEsId};
  m_session.media.push_back(std::move(media));
  return S_OK;
}

HRESULT QelIsmaSdpProfile::AddMp4vMedia(const QelStreamDescr& stream) {
  return AddMedia(stream, GetMp4vParameters(stream), kVideoEsId);
}

// RFC 3640, 3.3.6
HRESULT QelIsmaSdpProfile::AddAacMedia(const QelStreamDescr& stream) {
  const std::string parameters =
      "streamtype=5; profile-level-id=" + std::to_string(stream.dwProfile) + "; mode=AAC-hbr" +
      OptionalParameter("config", GetHexString(stream)) +
      "; objectType=64; sizeLength=13; indexLength=3; indexDeltaLength=3";
  return AddMedia(stream, parameters, kAudioEsId);
}

// RFC 3016, 5.3: the decoder configuration of such a stream is its StreamMuxConfig.
HRESULT QelIsmaSdpProfile::AddLatmMedia(const QelStreamDescr& stream) {
  return AddMedia(stream, "cpresent=0" + OptionalParameter("config", GetHexString(stream)),
                  kAudioEsId);
}

HRESULT QelIsmaSdpProfile::AddH264Media(const QelStreamDescr& stream) {
  const std::string parameters =
      "packetization-mode=1" +
      OptionalParameter("profile-level-id", GetH264ProfileLevelId(stream)) +
      OptionalParameter("sprop-parameter-sets", GetSpropParameterSets(stream));
  return AddMedia(stream, parameters, kVideoEsId);
}

HRESULT QelIsmaSdpProfile::AddH263Media(const QelStreamDescr& stream) { return AddMedia(stream); }

HRESULT QelIsmaSdpProfile::AddAmrMedia(const QelStreamDescr& stream) {
  return AddMedia(stream, GetAmrParameters(stream));
}

HRESULT QelIsmaSdpProfile::AddMpaMedia(const QelStreamDescr& stream) { return AddMedia(stream); }

HRESULT QelIsmaSdpProfile::AddMpvMedia(const QelStreamDescr& stream) { return AddMedia(stream); }

}  // namespace Qelcaster::sdp
