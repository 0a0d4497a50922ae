/*
 * Writes the session record as SDP text, the session part first and then each media entry. Each
 * line goes through AppendLine, which drops empty values, so optional fields need no test of their
 * own. A value built with a fixed prefix is never empty, which is why connection addresses are
 * tested before the prefix is added.
 */
#include "engine/sdp/SdpText.h"

#include <string_view>

namespace Qelcaster::sdp {
namespace {

constexpr char kAddressType[] = "IN IP4 ";

// Many values are the user's own texts, which must not be able to start a line.
void AppendLine(std::string& text, char type, std::string_view value) {
  if (value.empty()) return;
  text += {type, '='};
  for (const char c : value) text += c == '\r' || c == '\n' ? ' ' : c;
  text += '\n';
}

void AppendLines(std::string& text, char type, const std::vector<std::string>& values) {
  for (const std::string& value : values) AppendLine(text, type, value);
}

std::string GetOrigin(const CQelSdpData& session) {
  return (session.userName.empty() ? "-" : session.userName) + ' ' + session.sessionId + ' ' +
         std::to_string(session.nVersion) + ' ' + kAddressType + session.originAddress;
}

std::string GetConnection(const CQelSdpData& session) {
  const std::string connection = kAddressType + session.connectionAddress;
  return session.nTtl == 0 ? connection : connection + '/' + std::to_string(session.nTtl);
}

void AppendMedia(std::string& text, const CQelSdpMediaData& media) {
  // Without an "m=" line, the lines below would be read as part of the entry before.
  if (media.mediaText.empty()) return;
  AppendLine(text, 'm', media.mediaText);
  AppendLine(text, 'i', media.information);
  if (!media.connectionAddress.empty()) {
    AppendLine(text, 'c', kAddressType + media.connectionAddress);
  }
  AppendLines(text, 'b', media.bandwidths);
  AppendLines(text, 'a', media.attributes);
}

}  // namespace

HRESULT MakeSDP(const CQelSdpData& session, std::string& text) {
  text.clear();
  AppendLine(text, 'v', "0");
  if (session.bHasOrigin) AppendLine(text, 'o', GetOrigin(session));
  AppendLine(text, 's', session.sessionName.empty() ? "Unnamed" : session.sessionName);
  AppendLine(text, 'i', session.information);
  AppendLine(text, 'u', session.uri);
  AppendLine(text, 'e', session.email);
  AppendLine(text, 'p', session.phone);
  if (session.connectionAddress.empty()) return S_FALSE;

  AppendLine(text, 'c', GetConnection(session));
  AppendLine(text, 'b', session.bandwidth);
  // Zero for both start and stop describes a permanent session.
  AppendLine(text, 't', "0 0");
  AppendLines(text, 'a', session.attributes);
  AppendLines(text, 'b', session.trailingBandwidths);
  for (const CQelSdpMediaData& media : session.media) AppendMedia(text, media);
  return S_OK;
}

}  // namespace Qelcaster::sdp
