#include "engine/sdp/QelNokiaSdpProfile.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

#include "engine/sdp/SpropParameterSets.h"
#include "wintools/Addresses.h"

namespace Qelcaster::sdp {
namespace {

using std::to_string;

// The packet rate is estimated from packets of 500 bytes.
constexpr DWORD kBitsPerPacket = 4000;

// RFC 3890 for TIAS, RFC 3556 for the bandwidths of RTCP.
std::vector<std::string> GetBandwidths(const qelcaster_config& config, DWORD dwBitrate) {
  std::vector bandwidths = {"AS:" + to_string(dwBitrate / 1024), "TIAS:" + to_string(dwBitrate)};
  if (config.transport == QelTransport::kRtpOverUdp ||
      config.transport == QelTransport::kRtpOverTcp) {
    bandwidths.push_back("RS:" + to_string(config.dwMaxRtcpBitrate));
    bandwidths.push_back("RR:0");
  }
  return bandwidths;
}

std::string GetClipRectAttribute(const QelStreamDescr& stream) {
  if (stream.dwWidth == 0 || stream.dwHeight == 0) return {};
  return "cliprect:0,0," + to_string(stream.dwHeight) + ',' + to_string(stream.dwWidth);
}

}  // namespace

HRESULT QelNokiaSdpProfile::InitSession() {
  const auto nAddress = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(this));
  m_session.sessionId = to_string((std::time(nullptr) ^ nAddress) % 1000);
  m_session.bHasOrigin = false;
  m_session.connectionAddress = "127.0.0.1";
  SetUserAndSessionName();
  return S_OK;
}

HRESULT QelNokiaSdpProfile::SetConnection() {
  for (CQelSdpMediaData& media : m_session.media) {
    if (FAILED(WinTools::ResolveHostToDottedIPv4(m_config.szAddress, media.connectionAddress))) {
      return E_FAIL;
    }
  }
  std::ranges::stable_partition(m_session.media, [](const CQelSdpMediaData& media) {
    return media.kind != QelSdpMediaKind::kVideo;
  });
  return S_OK;
}

HRESULT QelNokiaSdpProfile::AddMedia(const QelStreamDescr& stream, const std::string& parameters,
                                     const char* szEsId) {
  const QelStreamCategory category = GetStreamCategory(stream.type);
  const bool bVideo = category == QelStreamCategory::kVideo;
  const std::string id = to_string(bVideo ? m_config.dwSdpVideoId : m_config.dwSdpAudioId);
  const DWORD dwBitrate = m_config.GetMaxBitrate(category);

  CQelSdpMediaData media = MakeMedia(stream);
  media.kind = bVideo ? QelSdpMediaKind::kVideo : QelSdpMediaKind::kAudio;
  media.bandwidths = GetBandwidths(m_config, dwBitrate);
  media.attributes = {
      "control:streamid=" + id,
      "StreamId:integer;" + id,
      GetRtpMapAttribute(stream),
      GetFormatAttribute(stream, parameters),
      bVideo ? GetClipRectAttribute(stream) : "",
      szEsId,
      "x-envivio-verid:00022B0F",
      bVideo ? "mid:1" : "mid:2",
  };
  if (bVideo) {
    media.attributes.push_back("avg-br:" + to_string(dwBitrate));
    media.attributes.push_back("maxprate:" + to_string(dwBitrate / kBitsPerPacket));
  }
  m_session.media.push_back(std::move(media));
  return S_OK;
}

HRESULT QelNokiaSdpProfile::AddMp4vMedia(const QelStreamDescr& stream) {
  return AddMedia(stream, GetMp4vParameters(stream), "mpeg4-esid:201");
}

// RFC 3640, 3.3.6
HRESULT QelNokiaSdpProfile::AddAacMedia(const QelStreamDescr& stream) {
  const std::string parameters = "profile-level-id=" + to_string(stream.dwProfile) +
                                 "; mode=AAC-hbr; streamtype=5" +
                                 OptionalParameter("config", GetHexString(stream)) +
                                 "; sizeLength=13; indexLength=3; indexDeltaLength=3";
  return AddMedia(stream, parameters, "mpeg4-esid:101");
}

// This profile leaves such a stream out.
HRESULT QelNokiaSdpProfile::AddLatmMedia(const QelStreamDescr& /*stream*/) { return S_OK; }

// The packets are STAP-A and FU-A, which RFC 6184 allows only in packetization mode 1, whether the
// stream came with a configuration or not.
HRESULT QelNokiaSdpProfile::AddH264Media(const QelStreamDescr& stream) {
  const std::string profileLevelId = GetH264ProfileLevelId(stream);
  const std::string parameters =
      (profileLevelId.empty() ? "" : "profile-level-id=" + profileLevelId + "; ") +
      "packetization-mode=1" +
      OptionalParameter("sprop-parameter-sets", GetSpropParameterSets(stream));
  return AddMedia(stream, parameters, "mpeg4-esid:10");
}

HRESULT QelNokiaSdpProfile::AddH263Media(const QelStreamDescr& stream) { return AddMedia(stream); }

HRESULT QelNokiaSdpProfile::AddAmrMedia(const QelStreamDescr& stream) {
  return AddMedia(stream, GetAmrParameters(stream));
}

HRESULT QelNokiaSdpProfile::AddMpaMedia(const QelStreamDescr& stream) { return AddMedia(stream); }

HRESULT QelNokiaSdpProfile::AddMpvMedia(const QelStreamDescr& stream) { return AddMedia(stream); }

}  // namespace Qelcaster::sdp
