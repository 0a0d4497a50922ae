/*
 * Compares configurations field by field and answers lookups that depend on a stream's category or
 * on the transport. Equality is built from three tuples of fields, the first of which also serves
 * alone to compare the network side. A field added to the record counts in a comparison only once
 * it stands in one of these lists.
 */
#include "engine/core/QelRenderConfig.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>

namespace Qelcaster {
namespace {

using std::string_view;

// Left as arrays, the texts would decay to pointers and compare by address; as views they compare
// by content up to the terminator. The views point into c, so the tuple must not outlive it.
auto NetworkFields(const qelcaster_config& c) {
  return std::tuple(c.transport, c.bFixedPorts, c.wPort, string_view(c.szAddress), c.wSapPort,
                    string_view(c.szSapAddress), c.wVideoPort, c.wAudioPort, c.wBifsPort,
                    string_view(c.szInterface), c.dwConnectionSpeed, c.wTtl, c.wMaxPacketSize);
}

auto StreamingFields(const qelcaster_config& c) {
  return std::tuple(c.dwMaxBitrate, c.dwMaxVideoBitrate, c.dwMaxAudioBitrate, c.bUseSyncPoint,
                    c.bSendRateUncontrolled, c.bRepeatMode, c.dwBufferSize, c.bufferMode,
                    c.bSendAnnounces, c.timeSource, c.bSynchronization, c.dwTsPackets,
                    c.bBitrateSmoothing, c.bEnableRtcp, c.dwMaxRtcpBitrate);
}

auto SdpFields(const qelcaster_config& c) {
  return std::tuple(c.dwSdpVideoId, c.dwSdpAudioId, c.sdpProfile, string_view(c.szSdpUserName),
                    string_view(c.szSdpSessionName), string_view(c.szSdpSessionInfo),
                    string_view(c.szSdpDescription), string_view(c.szSdpEmail),
                    string_view(c.szSdpPhone));
}

// Whatever is neither video nor audio gets the system value.
template <class Value>
Value ForCategory(QelStreamCategory category, Value system, Value video, Value audio) {
  if (category == QelStreamCategory::kVideo) return video;
  return category == QelStreamCategory::kAudio ? audio : system;
}

}  // namespace

WORD qelcaster_config::GetPort(QelStreamCategory category) const {
  return ForCategory(category, wPort, wVideoPort, wAudioPort);
}

DWORD qelcaster_config::GetMaxBitrate(QelStreamCategory category) const {
  return ForCategory(category, dwMaxBitrate, dwMaxVideoBitrate, dwMaxAudioBitrate);
}

DWORD qelcaster_config::GetPacketSizeLimit() const {
  const bool bUdp = transport == QelTransport::kUdp || transport == QelTransport::kRtpOverUdp;
  // Over UDP a setting of 65,535 gives 65,507 and one of 1,400 stays; over TCP 65,535 stands.
  return bUdp ? std::min<DWORD>(wMaxPacketSize, kMaxUdpPayloadSize) : wMaxPacketSize;
}

// Only a default-made record gets these texts; one made from a qelcaster_config keeps those it is
// given.
CQelRenderConfig::CQelRenderConfig() {
  std::strcpy(szSdpSessionName, kDefaultSessionName);
  std::strcpy(szSdpSessionInfo, kDefaultSessionInfo);
  std::strcpy(szSdpDescription, kDefaultSessionUri);
  std::strcpy(szSdpEmail, kDefaultSessionEmail);
}

bool operator==(const CQelRenderConfig& left, const CQelRenderConfig& right) {
  return left.IsSameNetwork(right) && StreamingFields(left) == StreamingFields(right) &&
         SdpFields(left) == SdpFields(right);
}

bool CQelRenderConfig::IsSameNetwork(const CQelRenderConfig& other) const {
  return NetworkFields(*this) == NetworkFields(other);
}

}  // namespace Qelcaster
