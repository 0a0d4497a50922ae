#pragma once

#include <memory>
#include <string>

#include "engine/core/QelRenderConfig.h"
#include "engine/sdp/QelSdpData.h"

namespace Qelcaster::sdp {

// How one family of receivers wants a session described. A profile fills one session record, on
// one thread: InitSession, AddStreamMedia for each stream, then SetConnection. The base routes the
// streams, describes the multiplexes itself and has the texts that all profiles share.
class QelSdpProfile {
 public:
  // The profile that the configuration names; null when it names none or memory has run out.
  static std::unique_ptr<QelSdpProfile> Create(const qelcaster_config& config);
  virtual ~QelSdpProfile() = default;

  virtual HRESULT InitSession() = 0;
  // E_FAIL for a stream type that has no description.
  HRESULT AddStreamMedia(const QelStreamDescr& stream);
  virtual HRESULT SetConnection() = 0;

  CQelSdpData* GetSdpData() { return &m_session; }

 protected:
  explicit QelSdpProfile(const qelcaster_config& config) : m_config(config) {}

  virtual HRESULT AddMp4vMedia(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddAacMedia(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddLatmMedia(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddUnsupportedMedia(const QelStreamDescr& /*stream*/) { return E_NOTIMPL; }
  virtual HRESULT AddH264Media(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddH263Media(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddAmrMedia(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddMpaMedia(const QelStreamDescr& stream) = 0;
  virtual HRESULT AddMpvMedia(const QelStreamDescr& stream) = 0;

  void SetUserAndSessionName();
  // A media record with its "m=" line and nothing else.
  CQelSdpMediaData MakeMedia(const QelStreamDescr& stream) const;

  static std::string GetRtpMapAttribute(const QelStreamDescr& stream);
  // Empty without parameters.
  static std::string GetFormatAttribute(const QelStreamDescr& stream,
                                        const std::string& parameters);

  // "; name=value", or nothing when there is no value.
  static std::string OptionalParameter(const char* szName, const std::string& value);
  static std::string GetMp4vParameters(const QelStreamDescr& stream);
  static std::string GetAmrParameters(const QelStreamDescr& stream);
  // Empty when the profile is not known.
  static std::string GetH264ProfileLevelId(const QelStreamDescr& stream);

  // Both give the decoder configuration in upper-case hexadecimal.
  static std::string GetConfigHex(const QelStreamDescr& stream);
  static std::string GetHexString(const QelStreamDescr& stream) { return GetConfigHex(stream); }

  const CQelRenderConfig m_config;
  CQelSdpData m_session;

 private:
  HRESULT AddMp1sMedia() { return AddSystemMedia({.type = QelStreamType::kMpeg1System}); }
  HRESULT AddMp2pMedia() { return AddSystemMedia({.type = QelStreamType::kMpeg2Program}); }
  HRESULT AddMp2tMedia() { return AddSystemMedia({.type = QelStreamType::kMpeg2Transport}); }
  HRESULT AddSystemMedia(const QelStreamDescr& stream);
};

}  // namespace Qelcaster::sdp
