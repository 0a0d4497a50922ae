#pragma once

#include <windows.h>

#include "engine/core/QelStreamDescr.h"

namespace Qelcaster {

enum class QelTransport : DWORD { kUdp = 0, kRtpOverUdp = 1, kTcp = 2, kRtpOverTcp = 3 };
enum class QelBufferMode : DWORD { kWaitForFreeSpace = 0, kDropFrame = 1, kDropGop = 2 };
enum class QelTimeSource : DWORD { kAutoDetection = 0, kFromSamples = 1, kFromStream = 2 };
enum class QelSdpProfileKind : DWORD { kIsma = 0, kNokiaAvc = 1 };

// The largest payload of a UDP datagram over IPv4.
constexpr DWORD kMaxUdpPayloadSize = 65'507;

// The largest output queue, whether it is set or grows by itself.
constexpr DWORD kMaxBufferSize = 65535 * 1024;

constexpr char kDefaultSessionName[] = "Brenlik Qelcaster";
constexpr char kDefaultSessionInfo[] = "Brenlik streaming";
constexpr char kDefaultSessionUri[] = "https://www.example.com/qelcaster";
constexpr char kDefaultSessionEmail[] = "qelcaster@example.com";

// All that can be configured in the engine. The filter fills every field from its parameters, so
// the defaults that users see are those of the parameters, not these.
struct qelcaster_config {
  // Terminated, in the ANSI code page.
  using Text = char[260];

  WORD GetPort(QelStreamCategory category) const;
  DWORD GetMaxBitrate(QelStreamCategory category) const;
  // The packet size that is set, but over UDP no more than a datagram holds.
  DWORD GetPacketSizeLimit() const;

  QelTransport transport = QelTransport::kRtpOverUdp;
  bool bFixedPorts = false;  // Send from the port that is sent to.
  WORD wPort = 10201;
  Text szAddress = "234.5.5.5";
  WORD wSapPort = 9875;
  Text szSapAddress = "224.2.127.254";
  WORD wVideoPort = 10200;
  WORD wAudioPort = 10300;
  WORD wBifsPort = 10400;
  Text szInterface = "";
  DWORD dwConnectionSpeed = 100'000'000;
  WORD wTtl = 64;

  // Bit rates are in bit/s.
  DWORD dwMaxBitrate = 50'000;
  DWORD dwMaxVideoBitrate = 40'000;
  DWORD dwMaxAudioBitrate = 10'000;
  bool bUseSyncPoint = true;
  WORD wMaxPacketSize = 65535;
  bool bSendRateUncontrolled = true;  // "[Rc] Control send rate", whose "On" is 0.
  bool bRepeatMode = false;
  DWORD dwBufferSize = 1'048'576;  // 0 sizes the queue automatically.
  QelBufferMode bufferMode = QelBufferMode::kDropGop;
  bool bSendAnnounces = true;
  QelTimeSource timeSource = QelTimeSource::kFromSamples;
  bool bSynchronization = false;
  DWORD dwTsPackets = 7;
  bool bBitrateSmoothing = false;
  DWORD dwBroadcastingMode = 0;  // Carried along; nothing acts on it.
  bool bRestoreDts = false;      // Likewise.
  bool bEnableRtcp = false;
  DWORD dwMaxRtcpBitrate = 600;

  DWORD dwSdpVideoId = 1;
  DWORD dwSdpAudioId = 2;
  QelSdpProfileKind sdpProfile = QelSdpProfileKind::kIsma;
  Text szSdpUserName = "";
  Text szSdpSessionName = "";
  Text szSdpSessionInfo = "";
  Text szSdpDescription = "";
  Text szSdpEmail = "";
  Text szSdpPhone = "";
};

// The record with its default session texts and its comparisons.
class CQelRenderConfig : public qelcaster_config {
 public:
  CQelRenderConfig();
  CQelRenderConfig(const qelcaster_config& config) : qelcaster_config(config) {}

  // The two fields that nothing acts on are left out.
  friend bool operator==(const CQelRenderConfig& left, const CQelRenderConfig& right);

  // Whether both would send in the same way to the same places.
  bool IsSameNetwork(const CQelRenderConfig& other) const;
};

}  // namespace Qelcaster
