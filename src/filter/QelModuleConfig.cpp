/*
 * Builds the filter's parameters from one table, kSchema, whose rows each tie an identifier, a
 * label and flags to a member of CQelSettings and to optional limits. The constructor walks the
 * table, binds a parameter to the member in m_settings and takes its default from MakeDefaults.
 * RestoreSettings walks the same table to find the members that differ from earlier settings. A
 * new parameter therefore needs a row here and, if the engine is to see it, a line in
 * CQelSettings::ToEngineConfig.
 */
#include "filter/QelModuleConfig.h"

#include <variant>

#include "engine/core/QelRenderConfig.h"
#include "moduleconfig/ParamImpl.h"
#include "moduleconfig/ParamStr.h"
#include "wintools/Strings.h"

namespace QLC {
namespace {

using namespace ModuleConfig;
using namespace QelParam;
using namespace QelValue;
using Qelcaster::kMaxBufferSize;

// A parameter stream of any other version is refused.
constexpr DWORD kSettingsVersion = 38;

struct Choice {
  int nValue;
  const char* szMeaning;
};

struct Range {
  int nMinimum;
  int nMaximum;
};

constexpr Choice kOffOn[] = {{kOff, "Off"}, {kOn, "On"}};
constexpr Choice kOnOff[] = {{kSendRateControlOn, "On"}, {kSendRateControlOff, "Off"}};
constexpr Choice kPayloads[] = {
    {kMpeg1System, "(MP1S) MPEG1 System"},
    {kMpeg2Program, "(MP2P) MPEG2 Program"},
    {kMpeg2Transport, "(MP2T) MPEG2 Transport"},
    {kMpeg4Video, "(MP4ES) MPEG4 Video"},
    {kAac, "(AAC) AAC Audio"},
    {kH264, "(H.264) H.264 Video"},
};
// kRawUdp is a valid choice, yet QLCFilter::ValidateParamChange refuses it while a connected pin
// has video or audio as its major type.
constexpr Choice kTransports[] = {{kRawUdp, "UDP"},
                                  {kRawTcp, "TCP"},
                                  {kRtpOverUdp, "RTP/AVP"},
                                  {kRtpOverTcp, "RTP/AVP over TCP"}};
constexpr Choice kBroadcastingModes[] = {{kFromFile, "From file"}, {kFromCapture, "From capture"}};
constexpr Choice kBufferModes[] = {
    {kWaitForFreeSpace, "Wait for free space"}, {kDropFrame, "Drop frame"}, {kDropGop, "Drop GOP"}};
constexpr Choice kTimeSources[] = {{kTimeAutoDetected, "Auto detection"},
                                   {kTimeFromSamples, "Get from samples"},
                                   {kTimeFromStream, "Get from stream"}};
constexpr Choice kSdpProfiles[] = {{kIsma, "ISMA"}, {kNokiaAvc, "Nokia AVC"}};

// The upper bound is the largest WORD, since ToEngineConfig casts each port to one; 65536 would
// turn into 0.
constexpr Range kPorts = {0, 65535};

using S = CQelSettings;

// The field is a pointer to member, so one row can pick its value out of m_settings, the defaults
// or earlier settings. A member of another type needs a new alternative here. Limits that are left
// out hold std::monostate, and SetLimits then adds none.
struct Row {
  ParamInfo info;
  std::variant<int S::*, CComBSTR S::*, unsigned long S::*, float S::*> field;
  std::variant<std::monostate, Range, std::span<const Choice>> limits = {};
};

constexpr unsigned kHidden = kPersist;
constexpr unsigned kShown = kPersist | kVisible;
// QLCFilter::GetValue answers the parameters with these flags before it gets to the stored values,
// so the members they are bound to are not what its caller reads.
constexpr unsigned kLive = kPersist | kReadOnly;

// Hosts and stored settings rely on the labels and on the order.
constexpr Row kSchema[] = {
    {{kPayload, "[Net] Payload", kHidden}, &S::nPayload, kPayloads},
    {{kTransport, "[Net] Transport", kShown}, &S::nTransport, kTransports},
    {{kAddress, "[Net] Address", kShown}, &S::address},
    {{kInterface, "[Net] Interface", kShown}, &S::localInterface},
    {{kPort, "[Net] Port", kShown}, &S::nPort, kPorts},
    {{kVideoPort, "[Net] Video port", kShown}, &S::nVideoPort, kPorts},
    {{kAudioPort, "[Net] Audio port", kShown}, &S::nAudioPort, kPorts},
    {{kBifsPort, "[Net] Bifs port", kShown}, &S::nBifsPort, kPorts},
    {{kSapAddress, "[Net] SAP Address", kHidden}, &S::sapAddress},
    {{kSapPort, "[Net] SAP Port", kHidden}, &S::nSapPort, kPorts},
    {{kTtl, "[Net] TTL", kShown}, &S::nTtl, Range{1, 255}},
    {{kFixedPorts, "[Net] Fixed ports", kShown}, &S::nFixedPorts, kOffOn},
    {{kAvSsrc, "[Net] A/V ssrc", kHidden}, &S::nAvSsrc},
    {{kVideoSsrc, "[Net] Video ssrc", kHidden}, &S::nVideoSsrc},
    {{kAudioSsrc, "[Net] Audio ssrc", kHidden}, &S::nAudioSsrc},

    {{kConnectionSpeed, "[Rc] Connection speed", kHidden}, &S::nConnectionSpeed},
    {{kMaxBitrate, "[Rc] Max bitrate (bps)", kShown}, &S::nMaxBitrate},
    {{kMaxVideoBitrate, "[Rc] Max video bitrate (bps)", kHidden}, &S::nMaxVideoBitrate},
    {{kMaxAudioBitrate, "[Rc] Max audio bitrate (bps)", kHidden}, &S::nMaxAudioBitrate},
    {{kMaxRtcpBitrate, "[Rc] Max RTCP bitrate (bps)", kHidden}, &S::nMaxRtcpBitrate},
    {{kUseSyncPoint, "[Rc] Use sync point", kShown}, &S::nUseSyncPoint, kOffOn},
    {{kControlSendRate, "[Rc] Control send rate", kShown}, &S::nControlSendRate, kOnOff},
    {{kBitrateSmoothing, "[Rc] Bitrate smoothing", kShown}, &S::nBitrateSmoothing, kOffOn},
    {{kMaxPacketSize, "[Rc] Max packet size (bytes)", kHidden},
     &S::nMaxPacketSize,
     Range{32, 65535}},
    {{kTsPackets, "[Rc] TS packets", kHidden}, &S::nTsPackets, Range{1, 100}},

    {{kBufferSize, "[Misc] Buffer size (bytes)", kHidden},
     &S::nBufferSize,
     Range{0, kMaxBufferSize}},
    {{kBroadcastingMode, "[Misc] Broadcasting mode", kHidden},
     &S::nBroadcastingMode,
     kBroadcastingModes},
    {{kBufferMode, "[Misc] Buffer mode", kHidden}, &S::nBufferMode, kBufferModes},
    {{kTimeSource, "[Misc] Time source", kHidden}, &S::nTimeSource, kTimeSources},
    {{kSynchronization, "[Misc] Synchronization", kHidden}, &S::nSynchronization, kOffOn},
    {{kRestoreDts, "[Misc] Restore DTS", kHidden}, &S::nRestoreDts, kOffOn},
    {{kRepeatMode, "[Misc] Repeat mode", kShown}, &S::nRepeatMode, kOffOn},
    {{kSendAnnounces, "[Misc] Send announces", kShown}, &S::nSendAnnounces, kOffOn},
    {{kEnableRtcp, "[Misc] Enable RTCP", kShown}, &S::nEnableRtcp, kOffOn},

    {{kSdpProfile, "[Sdp] Profile", kShown}, &S::nSdpProfile, kSdpProfiles},
    {{kSdpUserName, "[Sdp] User name", kHidden}, &S::sdpUserName},
    {{kSdpVideoId, "[Sdp] Video ID", kHidden}, &S::nSdpVideoId},
    {{kSdpAudioId, "[Sdp] Audio ID", kHidden}, &S::nSdpAudioId},
    {{kSdpSessionName, "[Sdp] Session name", kHidden}, &S::sdpSessionName},
    {{kSdpSessionInfo, "[Sdp] Session info", kHidden}, &S::sdpSessionInfo},
    {{kSdpDescription, "[Sdp] Description", kHidden}, &S::sdpDescription},
    {{kSdpEmail, "[Sdp] Email", kHidden}, &S::sdpEmail},
    {{kSdpPhone, "[Sdp] Phone", kHidden}, &S::sdpPhone},

    {{kSdp, "SDP", kLive}, &S::sdp},
    {{kStatus, "Status", kLive}, &S::status},
    {{kBitrate, "[Info] Bitrate", kLive}, &S::ulBitrate},
    {{kBufferUsage, "[Info] Buffer usage", kLive}, &S::fBufferUsage},
};

// What SetDefState sets. It differs from what a new filter has only in these.
CQelSettings MakeDefaults() {
  // This starts from the initial values of CQelSettings, so a member that is not set below has the
  // same value in both.
  CQelSettings defaults;
  defaults.nAudioPort = 10302;
  defaults.sdpSessionName = CComBSTR(AnsiToWide(Qelcaster::kDefaultSessionName));
  defaults.sdpSessionInfo = CComBSTR(AnsiToWide(Qelcaster::kDefaultSessionInfo));
  defaults.sdpDescription = CComBSTR(AnsiToWide(Qelcaster::kDefaultSessionUri));
  defaults.sdpEmail = CComBSTR(AnsiToWide(Qelcaster::kDefaultSessionEmail));
  return defaults;
}

// A range becomes a validator, a list of choices a set of valid values with their meanings. TTL,
// with Range{1, 255}, gets CParamRange<int>(1, 255); transport gets four values.
void SetLimits(CBaseParam& param, const Row& row) {
  if (const auto* pRange = std::get_if<Range>(&row.limits)) {
    param.SetValidator(std::make_unique<CParamRange<int>>(pRange->nMinimum, pRange->nMaximum));
  } else if (const auto* pChoices = std::get_if<std::span<const Choice>>(&row.limits)) {
    auto pValues = std::make_unique<CValidValues>();
    for (const Choice& choice : *pChoices) {
      pValues->Add(std::make_unique<CLimitImpl<int>>(choice.nValue, choice.szMeaning));
    }
    param.SetValidValues(std::move(pValues));
  }
}

}  // namespace

// The type of the member decides the parameter class at compile time: text gets CParamStr2, with
// its default passed as the bare string, and the rest CParamImpl. The parameter is bound to
// stored, which must therefore live as long as it does.
template <class T>
CBaseParam& CQelModuleConfig::AddSetting(const ParamInfo& info, T& stored, const T& defaultValue) {
  if constexpr (std::is_same_v<T, CComBSTR>) {
    return AddParam<CParamStr2>(info, stored, defaultValue.Get());
  } else {
    return AddParam<CParamImpl<T>>(info, stored, defaultValue);
  }
}

CQelModuleConfig::CQelModuleConfig(REFCLSID clsid) : CModuleConfigImpl(clsid, kSettingsVersion) {
  const CQelSettings defaults = MakeDefaults();
  for (const Row& row : kSchema) {
    // The lambda gets the member pointer with its real type. For TTL that is &S::nTtl, which picks
    // nTtl out of both the settings and the defaults.
    std::visit(
        [&](auto pField) {
          SetLimits(AddSetting(row.info, m_settings.*pField, defaults.*pField), row);
        },
        row.field);
  }

  // The parameters begin at their defaults, but the filter does not. The pending values follow,
  // since they are what the settings page shows.
  m_settings = {};
  // Before the reset this would take up the defaults: the settings page would show audio port
  // 10302, whatever the filter begins with.
  for (const auto& pParam : GetParams()) pParam->ReloadPending();
}

bool CQelModuleConfig::IsVersionUnsupported() const { return GetVersion() != kSettingsVersion; }

// The differences are found before anything is written, since afterwards the members would equal
// the earlier ones and nothing would be marked. If TTL was 5 and is now 9, its parameter becomes
// dirty and the setting goes back to 5.
void CQelModuleConfig::RestoreSettings(const CQelSettings& earlier) {
  for (const Row& row : kSchema) {
    const auto differs = [&](auto pField) { return m_settings.*pField != earlier.*pField; };
    if (std::visit(differs, row.field)) FindParam(&row.info.id)->SetDirty(true);
  }
  // Readers such as QLCFilter::DescribeStream take the value lock and not the change lock. Holding
  // it here keeps them from seeing settings that are half restored.
  const CAutoLock lock(GetValueLock());
  m_settings.Restore(earlier);
}

}  // namespace QLC
