/*
 * Routes each stream by its type to the method that a derived profile supplies, and builds the
 * texts those methods need. Multiplexes do not reach the derived class: they get one media entry
 * here, from their type alone. The payload type in the media text comes from the same function as
 * the one in the rtpmap and fmtp attributes, and this shared number is what ties the lines
 * together for a receiver. Here only AddSystemMedia and SetUserAndSessionName change the session
 * record; the other helpers return values.
 */
#include "engine/sdp/QelSdpProfile.h"

#include <utility>

#include "wintools/Strings.h"

namespace Qelcaster::sdp {
namespace {

using std::to_string;
using Type = QelStreamType;

constexpr DWORD kAmrWideBandClockRate = 16'000;

const char* GetTransportWord(QelTransport transport) {
  // Indexed by the enumerator's value, so the order must follow QelTransport. The blanks at both
  // ends separate the port from the payload type.
  constexpr const char* kByTransport[] = {" udp ", " RTP/AVP ", " tcp ", " RTP/TCP "};
  const auto index = static_cast<DWORD>(transport);
  return index < std::size(kByTransport) ? kByTransport[index] : "";
}

// The encoding's name, its clock rate and, for most audio, its channels.
std::string GetEncoding(const QelStreamDescr& stream) {
  const std::string rate = to_string(stream.dwClockRate);
  const std::string channels = to_string(stream.dwChannels);
  switch (stream.type) {
    case Type::kMpeg1System:
      return "MP1S/90000";
    case Type::kMpeg2Program:
      return "MP2P/90000";
    case Type::kMpeg2Transport:
      return "MP2T/90000";
    case Type::kMpeg4Video:
      return "MP4V-ES/90000";
    case Type::kH264:
      return "H264/90000";
    case Type::kH263:
      return "H263-1998/90000";
    case Type::kMpeg1Video:
    case Type::kMpeg2Video:
      return "MPV/90000";
    case Type::kAac:
      return "mpeg4-generic/" + rate + '/' + channels;
    case Type::kLatm:
      return "MP4A-LATM/" + rate;
    case Type::kAmr:
      // The rate only selects between two fixed names: 16000 gives the wide-band one, and any
      // other value, even 0, is written as AMR at 8000.
      return (stream.dwClockRate == kAmrWideBandClockRate ? "AMR-WB/16000/" : "AMR/8000/") +
             channels;
    case Type::kMpeg1Audio:
    case Type::kMpeg2Audio:
      return "MPA/" + rate + '/' + channels;
    default:
      return {};
  }
}

std::string GetPayloadType(const QelStreamDescr& stream) {
  return to_string(GetRtpPayloadType(stream.type));
}

}  // namespace

HRESULT QelSdpProfile::AddStreamMedia(const QelStreamDescr& stream) {
  switch (stream.type) {
    case Type::kMpeg1System:
      return AddMp1sMedia();
    case Type::kMpeg2Program:
      return AddMp2pMedia();
    case Type::kMpeg2Transport:
      return AddMp2tMedia();
    case Type::kMpeg4Video:
      return AddMp4vMedia(stream);
    case Type::kAac:
      return AddAacMedia(stream);
    case Type::kLatm:
      return AddLatmMedia(stream);
    case Type::kH264:
      return AddH264Media(stream);
    case Type::kH263:
      return AddH263Media(stream);
    case Type::kAmr:
      return AddAmrMedia(stream);
    case Type::kMpeg1Audio:
    case Type::kMpeg2Audio:
      return AddMpaMedia(stream);
    case Type::kMpeg1Video:
    case Type::kMpeg2Video:
      return AddMpvMedia(stream);
    default:
      return E_FAIL;
  }
}

// The stream passed in has nothing set but its type. That is enough, because the encodings of the
// multiplexes have a fixed clock rate and name no channels.
HRESULT QelSdpProfile::AddSystemMedia(const QelStreamDescr& stream) {
  CQelSdpMediaData media = MakeMedia(stream);
  media.attributes = {GetRtpMapAttribute(stream), "control:trackID=0"};
  m_session.media.push_back(std::move(media));
  return S_OK;
}

// The user name is the first of several fields on its line, so nothing may split it.
void QelSdpProfile::SetUserAndSessionName() {
  m_session.userName = m_config.szSdpUserName;
  WinTools::RemoveSpaces(m_session.userName);
  std::erase_if(m_session.userName, [](char c) { return c == '\r' || c == '\n'; });
  // The session name has a line to itself, so its blanks can stay.
  m_session.sessionName = m_config.szSdpSessionName;
}

CQelSdpMediaData QelSdpProfile::MakeMedia(const QelStreamDescr& stream) const {
  const QelStreamCategory category = GetStreamCategory(stream.type);
  CQelSdpMediaData media;
  // Whatever is not audio is called video, multiplexes included. The category also selects the
  // port: video on port 5004 with payload type 96 and the second transport word gives "video 5004
  // RTP/AVP 96".
  media.mediaText = (category == QelStreamCategory::kAudio ? "audio " : "video ") +
                    to_string(m_config.GetPort(category)) + GetTransportWord(m_config.transport) +
                    GetPayloadType(stream);
  return media;
}

std::string QelSdpProfile::GetRtpMapAttribute(const QelStreamDescr& stream) {
  return "rtpmap:" + GetPayloadType(stream) + ' ' + GetEncoding(stream);
}

std::string QelSdpProfile::GetFormatAttribute(const QelStreamDescr& stream,
                                              const std::string& parameters) {
  // An empty result may be added to the attributes as it is, since empty values are dropped when
  // the text is written.
  return parameters.empty() ? "" : "fmtp:" + GetPayloadType(stream) + ' ' + parameters;
}

std::string QelSdpProfile::OptionalParameter(const char* szName, const std::string& value) {
  // The leading separator means that a parameter must already stand before this one.
  return value.empty() ? "" : WinTools::FormatString("; %s=%s", szName, value.c_str());
}

// RFC 3016, 5.2
std::string QelSdpProfile::GetMp4vParameters(const QelStreamDescr& stream) {
  // The level is decimal here, unlike that of H.264: level 8 with the configuration bytes 00 01
  // gives "profile-level-id=8; config=0001".
  return "profile-level-id=" + to_string(stream.dwProfile) +
         OptionalParameter("config", GetConfigHex(stream));
}

// RFC 4867, 8.1
std::string QelSdpProfile::GetAmrParameters(const QelStreamDescr& stream) {
  return "octet-align=1; crc=0; channels=" + to_string(stream.dwChannels);
}

// RFC 6184, 8.1: three bytes of the sequence parameter set in hexadecimal. A stream connected
// without a configuration has none, and the value that marks it is not three bytes.
std::string QelSdpProfile::GetH264ProfileLevelId(const QelStreamDescr& stream) {
  if (stream.dwProfile == kNoProfile) return {};
  // The bytes are packed into one number, so 0x42E01E becomes "42E01E".
  return WinTools::FormatString("%X", static_cast<unsigned>(stream.dwProfile));
}

std::string QelSdpProfile::GetConfigHex(const QelStreamDescr& stream) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const BYTE byte : stream.GetDecoderConfig()) {
    // The high half comes first and a leading zero is kept, so the byte 0x0A gives "0A" and the
    // text has two digits for each byte.
    text += {kDigits[byte >> 4], kDigits[byte & 15]};
  }
  return text;
}

}  // namespace Qelcaster::sdp
