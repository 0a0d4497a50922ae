/*
 * Turns the settings, held as wide text and numbers for the parameters, into the structure that
 * the engine takes. A changed member does not reach engineConfig by itself, so QLCFilter converts
 * before it creates the engine and again before PutConfig. Restore converts too, once it has put
 * earlier settings back.
 */
#include "filter/QelSettings.h"

#include "wintools/Strings.h"

namespace QLC {
namespace {

// The reference keeps the field's full type, so sizeof gives the room in it; a pointer would lose
// that.
void ConvertText(const CComBSTR& text, Qelcaster::qelcaster_config::Text& szField) {
  WideToAnsi(text.Get(), szField, sizeof(szField), CP_THREAD_ACP);
}

}  // namespace

// The parameters keep the narrow fields and the enumerations within their bounds.
void CQelSettings::ToEngineConfig() {
  using namespace Qelcaster;
  qelcaster_config& config = engineConfig;

  config.transport = static_cast<QelTransport>(nTransport);
  ConvertText(address, config.szAddress);
  ConvertText(localInterface, config.szInterface);
  config.wPort = static_cast<WORD>(nPort);
  config.wVideoPort = static_cast<WORD>(nVideoPort);
  config.wAudioPort = static_cast<WORD>(nAudioPort);
  config.wBifsPort = static_cast<WORD>(nBifsPort);
  ConvertText(sapAddress, config.szSapAddress);
  config.wSapPort = static_cast<WORD>(nSapPort);
  config.wTtl = static_cast<WORD>(nTtl);
  config.bFixedPorts = nFixedPorts != 0;

  config.dwConnectionSpeed = nConnectionSpeed;
  config.dwMaxBitrate = nMaxBitrate;
  config.dwMaxVideoBitrate = nMaxVideoBitrate;
  config.dwMaxAudioBitrate = nMaxAudioBitrate;
  config.dwMaxRtcpBitrate = nMaxRtcpBitrate;
  config.bUseSyncPoint = nUseSyncPoint != 0;
  // The sense is reversed here: kSendRateControlOn gives false, and any other value gives true.
  config.bSendRateUncontrolled = nControlSendRate != QelValue::kSendRateControlOn;
  config.bBitrateSmoothing = nBitrateSmoothing != 0;
  config.wMaxPacketSize = static_cast<WORD>(nMaxPacketSize);
  config.dwTsPackets = nTsPackets;

  config.dwBufferSize = nBufferSize;
  config.dwBroadcastingMode = nBroadcastingMode;
  config.bufferMode = static_cast<QelBufferMode>(nBufferMode);
  config.timeSource = static_cast<QelTimeSource>(nTimeSource);
  config.bSynchronization = nSynchronization != 0;
  config.bRestoreDts = nRestoreDts != 0;
  config.bRepeatMode = nRepeatMode != 0;
  config.bSendAnnounces = nSendAnnounces != 0;
  config.bEnableRtcp = nEnableRtcp != 0;

  config.sdpProfile = static_cast<QelSdpProfileKind>(nSdpProfile);
  ConvertText(sdpUserName, config.szSdpUserName);
  config.dwSdpVideoId = nSdpVideoId;
  config.dwSdpAudioId = nSdpAudioId;
  ConvertText(sdpSessionName, config.szSdpSessionName);
  ConvertText(sdpSessionInfo, config.szSdpSessionInfo);
  ConvertText(sdpDescription, config.szSdpDescription);
  ConvertText(sdpEmail, config.szSdpEmail);
  ConvertText(sdpPhone, config.szSdpPhone);
}

// The copy is complete before the assignment begins, so if making it throws, the current settings
// are untouched. Assigning in place keeps the parameters bound to the same members.
CQelSettings& CQelSettings::Restore(const CQelSettings& other) {
  *this = CQelSettings(other);
  ToEngineConfig();
  return *this;
}

}  // namespace QLC
