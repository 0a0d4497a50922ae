#pragma once

#include "engine/core/QelRenderConfig.h"
#include "platform/Automation.h"
#include "qelcaster/Parameters.h"

namespace QLC {

// The stored value of every parameter, each as a new filter has it, and the engine's record that is
// made from them. The locks of the parameters' container guard it.
struct CQelSettings {
  // Fills the record. A text is cut to fit its field.
  void ToEngineConfig();
  // Goes back to an earlier copy; wholly, or when memory runs out not at all.
  CQelSettings& Restore(const CQelSettings& other);

  Qelcaster::qelcaster_config engineConfig;

  int nPayload = QelValue::kMpeg2Transport;
  int nTransport = QelValue::kRtpOverUdp;
  CComBSTR address{L"234.5.5.5"};
  CComBSTR localInterface{L""};
  int nPort = 10200;
  int nVideoPort = 10202;
  int nAudioPort = 10204;
  int nBifsPort = 10401;
  CComBSTR sapAddress{L"224.2.127.254"};
  int nSapPort = 9875;
  int nTtl = 64;
  int nFixedPorts = QelValue::kOff;
  int nAvSsrc = 0;
  int nVideoSsrc = 0;
  int nAudioSsrc = 0;

  int nConnectionSpeed = 100'000'000;
  int nMaxBitrate = 0;
  int nMaxVideoBitrate = 0;
  int nMaxAudioBitrate = 0;
  int nMaxRtcpBitrate = 600;
  int nUseSyncPoint = QelValue::kOn;
  int nControlSendRate = QelValue::kSendRateControlOff;
  int nBitrateSmoothing = QelValue::kOn;
  int nMaxPacketSize = 65535;
  int nTsPackets = 7;

  int nBufferSize = 0;
  int nBroadcastingMode = QelValue::kFromCapture;
  int nBufferMode = QelValue::kWaitForFreeSpace;
  int nTimeSource = QelValue::kTimeAutoDetected;
  int nSynchronization = QelValue::kOn;
  int nRestoreDts = QelValue::kOff;
  int nRepeatMode = QelValue::kOff;
  int nSendAnnounces = QelValue::kOn;
  int nEnableRtcp = QelValue::kOff;

  int nSdpProfile = QelValue::kIsma;
  CComBSTR sdpUserName{L""};
  int nSdpVideoId = 1;
  int nSdpAudioId = 2;
  CComBSTR sdpSessionName{L""};
  CComBSTR sdpSessionInfo{L""};
  CComBSTR sdpDescription{L""};
  CComBSTR sdpEmail{L""};
  CComBSTR sdpPhone{L""};

  // These never change: the filter asks the engine for the live values.
  CComBSTR sdp{L""};
  CComBSTR status{L""};
  unsigned long ulBitrate = 0;
  float fBufferUsage = 0;
};

}  // namespace QLC
