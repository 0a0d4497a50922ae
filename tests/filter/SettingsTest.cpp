/*
 * Checks the filter's parameters from outside, through its COM interfaces, along the path a value
 * takes: set, held as pending, put in force by a commit, then saved and loaded again. Set leaves a
 * value pending, Commit puts what is pending in force, and Apply does both in one call. Get reads
 * what is in force, GetPending what still waits. The fixture's tests share m_params, while the
 * later ones make filters of their own, because they look at what a filter reads when it is made
 * and writes when it goes away.
 */
#include <gmock/gmock.h>

#include "filter/MediaTypes.h"
#include "filter/QLCFilter.h"
#include "support/Listener.h"
#include "support/ModuleTest.h"
#include "wintools/Strings.h"

namespace {

using namespace QelParam;
using namespace Support;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using testing::SizeIs;

using Settings = ModuleTest;

// Makes a new filter at each call, apart from the fixture's, so a test can prepare the stored
// settings first and choose when the filter goes away.
Parameters CreateFilter() {
  return Parameters(Query<IModuleConfig>(CreateFromModule(CLSID_Qelcaster)));
}

// The label, "*" if it is visible, the stored value, and the valid values if there is a list.
std::string Describe(IParamConfig* pParam) {
  CComBSTR name;
  CComVariant value;
  BOOL bVisible = FALSE;
  pParam->GetName(&name);
  pParam->GetValue(&value, TRUE);
  pParam->GetVisible(&bVisible);
  std::string text = WideToAnsi(name.View()) + (bVisible ? "*=" : "=") + ToText(value);

  // lCount goes in as the room in the array. The return value is not looked at: for a parameter
  // without a list the slots stay VT_EMPTY, as CComVariant made them, and the loop adds nothing.
  // The longest list expected below has six entries, so eight slots are enough.
  CComVariant choices[8];
  long lCount = ARRAYSIZE(choices);
  pParam->EnumValidValues(&lCount, choices, nullptr);
  for (CComVariant& choice : choices) {
    CComBSTR meaning;
    // A value whose meaning the parameter cannot tell is left out too. One that passes is added
    // as, for example, "|2 TCP".
    if (choice.vt == VT_EMPTY || FAILED(pParam->ValueToMeaning(&choice, &meaning))) continue;
    text += "|" + ToText(choice) + " " + WideToAnsi(meaning.View());
  }
  return text;
}

TEST_F(Settings, ANewFilterHasThePublishedParameters) {
  // The order counts, since row i is compared with the i-th id that the filter reports. The lists
  // of values have an order too: that of the transport runs 0, 2, 1, 3.
  const std::pair<GUID, std::string> expected[] = {
      {kPayload,
       "[Net] Payload=2|0 (MP1S) MPEG1 System|1 (MP2P) MPEG2 Program|2 (MP2T) MPEG2 Transport|3 "
       "(MP4ES) MPEG4 Video|4 (AAC) AAC Audio|5 (H.264) H.264 Video"},
      {kTransport, "[Net] Transport*=1|0 UDP|2 TCP|1 RTP/AVP|3 RTP/AVP over TCP"},
      {kAddress, "[Net] Address*=234.5.5.5"},
      {kInterface, "[Net] Interface*="},
      {kPort, "[Net] Port*=10200"},
      {kVideoPort, "[Net] Video port*=10202"},
      {kAudioPort, "[Net] Audio port*=10204"},
      {kBifsPort, "[Net] Bifs port*=10401"},
      {kSapAddress, "[Net] SAP Address=224.2.127.254"},
      {kSapPort, "[Net] SAP Port=9875"},
      {kTtl, "[Net] TTL*=64"},
      {kFixedPorts, "[Net] Fixed ports*=0|0 Off|1 On"},
      {kAvSsrc, "[Net] A/V ssrc=0"},
      {kVideoSsrc, "[Net] Video ssrc=0"},
      {kAudioSsrc, "[Net] Audio ssrc=0"},
      {kConnectionSpeed, "[Rc] Connection speed=100000000"},
      {kMaxBitrate, "[Rc] Max bitrate (bps)*=0"},
      {kMaxVideoBitrate, "[Rc] Max video bitrate (bps)=0"},
      {kMaxAudioBitrate, "[Rc] Max audio bitrate (bps)=0"},
      {kMaxRtcpBitrate, "[Rc] Max RTCP bitrate (bps)=600"},
      {kUseSyncPoint, "[Rc] Use sync point*=1|0 Off|1 On"},
      {kControlSendRate, "[Rc] Control send rate*=1|0 On|1 Off"},
      {kBitrateSmoothing, "[Rc] Bitrate smoothing*=1|0 Off|1 On"},
      {kMaxPacketSize, "[Rc] Max packet size (bytes)=65535"},
      {kTsPackets, "[Rc] TS packets=7"},
      {kBufferSize, "[Misc] Buffer size (bytes)=0"},
      {kBroadcastingMode, "[Misc] Broadcasting mode=1|0 From file|1 From capture"},
      {kBufferMode, "[Misc] Buffer mode=0|0 Wait for free space|1 Drop frame|2 Drop GOP"},
      {kTimeSource, "[Misc] Time source=0|0 Auto detection|1 Get from samples|2 Get from stream"},
      {kSynchronization, "[Misc] Synchronization=1|0 Off|1 On"},
      {kRestoreDts, "[Misc] Restore DTS=0|0 Off|1 On"},
      {kRepeatMode, "[Misc] Repeat mode*=0|0 Off|1 On"},
      {kSendAnnounces, "[Misc] Send announces*=1|0 Off|1 On"},
      {kEnableRtcp, "[Misc] Enable RTCP*=0|0 Off|1 On"},
      {kSdpProfile, "[Sdp] Profile*=0|0 ISMA|1 Nokia AVC"},
      {kSdpUserName, "[Sdp] User name="},
      {kSdpVideoId, "[Sdp] Video ID=1"},
      {kSdpAudioId, "[Sdp] Audio ID=2"},
      {kSdpSessionName, "[Sdp] Session name="},
      {kSdpSessionInfo, "[Sdp] Session info="},
      {kSdpDescription, "[Sdp] Description="},
      {kSdpEmail, "[Sdp] Email="},
      {kSdpPhone, "[Sdp] Phone="},
      {kSdp, "SDP="},
      {kStatus, "Status="},
      {kBitrate, "[Info] Bitrate=0"},
      {kBufferUsage, "[Info] Buffer usage=0"},
  };
  const std::vector<GUID> ids = m_params.GetIds();
  // This has to end the test on failure, because the loop indexes the table by the filter's own
  // count, and more ids than rows would read past its end.
  ASSERT_THAT(ids, SizeIs(47));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i], expected[i].first) << i;
    EXPECT_EQ(Describe(m_params[expected[i].first]), expected[i].second);
  }
}

// A new filter starts with values that differ from its defaults: audio port 10204 against 10302,
// and an empty session name. Neither a change of visibility nor the commit of another parameter
// may swap them.
TEST_F(Settings, TheDefaultsComeIntoForceOnlyOnRequest) {
  EXPECT_EQ(m_params.GetPending(kAudioPort), "10204");
  for (const GUID& id : {kAudioPort, kSdpSessionName, kStatus}) m_params[id]->SetVisible(TRUE);
  EXPECT_EQ(m_params.Apply(kTtl, 9), S_OK);
  EXPECT_EQ(m_params.Get(kAudioPort), "10204");
  EXPECT_EQ(m_params.Get(kSdpSessionName), "");

  // No commit follows, so SetDefState must put the defaults in force by itself.
  EXPECT_EQ(m_params->SetDefState(), S_OK);
  EXPECT_EQ(m_params.Get(kTtl), "64");
  EXPECT_EQ(m_params.Get(kAudioPort), "10302");
  EXPECT_EQ(m_params.Get(kSdpSessionName), "Brenlik Qelcaster");
}

TEST_F(Settings, ANumberOutsideItsRangeIsRefused) {
  const struct {
    GUID id;
    int nMinimum;
    int nMaximum;
  } cases[] = {
      {kPort, 0, 65535},           {kVideoPort, 0, 65535}, {kAudioPort, 0, 65535},
      {kBifsPort, 0, 65535},       {kSapPort, 0, 65535},   {kTtl, 1, 255},
      {kMaxPacketSize, 32, 65535}, {kTsPackets, 1, 100},   {kBufferSize, 0, 67107840},
  };
  for (const auto& c : cases) {
    // A braced list is evaluated from left to right, so the four calls run in this order. For the
    // TTL they try 0, 1, 255 and 256: both limits belong to the range, their neighbours do not.
    const std::array results = {m_params.Set(c.id, c.nMinimum - 1), m_params.Set(c.id, c.nMinimum),
                                m_params.Set(c.id, c.nMaximum), m_params.Set(c.id, c.nMaximum + 1)};
    // The pointer difference is the index of the row, which tells the parameter that failed.
    EXPECT_THAT(results, ElementsAre(E_INVALIDARG, S_OK, S_OK, E_INVALIDARG)) << &c - cases;
  }
  // The status can be read but not set, and this refusal has a code of its own.
  EXPECT_EQ(m_params.Set(kStatus, L"Fine."), E_ACCESSDENIED);
}

// The rule is checked twice. Raw UDP is accepted while a transport stream alone is connected, so
// the commit has to check it again once the AAC input has joined. The refused commit leaves
// transport 1 and payload 2 in force.
TEST_F(Settings, RawUdpIsRefusedWhileVideoOrAudioIsConnected) {
  Connect(StreamType(MEDIASUBTYPE_MPEG2_TRANSPORT));
  EXPECT_EQ(m_params.Set(kTransport, QelValue::kRawUdp), S_OK);
  EXPECT_EQ(m_params.Set(kPayload, QelValue::kAac), S_OK);
  Connect(AacType());
  EXPECT_EQ(m_params.Commit(), E_INVALIDARG);
  EXPECT_EQ(m_params.Get(kTransport), "1");
  EXPECT_EQ(m_params.Get(kPayload), "2");

  // With the AAC input connected the setter itself refuses, and the text "0" fares like the
  // number.
  EXPECT_EQ(m_params.Set(kTransport, QelValue::kRawUdp), E_INVALIDARG);
  EXPECT_EQ(m_params.Set(kTransport, L"0"), E_INVALIDARG);
  // The low 32 bits of this value are zero.
  CComVariant three;
  three.vt = VT_R8;
  three.dblVal = 3;
  // Transport 3 is RTP/AVP over TCP, which audio may use. Read as an integer without conversion,
  // the double would look like 0, the raw UDP that was just refused, so the value must be
  // converted before it is judged.
  EXPECT_EQ(m_params->SetValue(&kTransport, &three), S_FALSE);
  EXPECT_EQ(m_params.Commit(), S_OK);
  EXPECT_EQ(m_params.Get(kTransport), "3");
  // The AAC payload was still pending from before the refused commit, so it comes into force now
  // without being set again.
  EXPECT_EQ(m_params.Get(kPayload), "4");
}

TEST_F(Settings, ACommitThatTheEngineRefusesChangesNothingAndCanBeDeclined) {
  Connect(StreamType(MEDIASUBTYPE_MPEG2_PROGRAM));
  ASSERT_EQ(m_params.Apply(kTtl, 5), S_OK);
  ASSERT_HRESULT_SUCCEEDED(m_graph.Control().Run());
  // The saved bytes stand for the stored parameters together, so one comparison shows whether a
  // commit changed any of them.
  const Bytes before = m_params.Save();

  Listener listener;
  std::string transportHeard;
  // Reads the transport from inside the notice. It must still be 1 there, so that a listener does
  // not take the refused value for the one in force.
  listener.m_reaction = [&] { transportHeard = m_params.Get(kTransport); };
  m_params->RegisterForNotifies(&listener);

  const CComVariant tcp(QelValue::kRawTcp);
  m_params[kTransport]->SetValue(&tcp, TRUE);
  // Apply commits everything that is pending, so the transport and the ssrc share the fate of the
  // phone number. Nothing of the three comes into force, yet the ssrc still waits as 7 afterwards.
  m_params.Set(kVideoSsrc, 7);
  EXPECT_EQ(m_params.Apply(kSdpPhone, L"+1 555 0100"), E_FAIL);
  EXPECT_EQ(m_params.Save(), before);
  EXPECT_EQ(m_params.GetPending(kVideoSsrc), "7");
  EXPECT_EQ(transportHeard, "1");

  EXPECT_EQ(m_params->DeclineChanges(), S_OK);
  m_params->UnregisterFromNotifies(&listener);
  // Two notices in all: the values that the filter itself reports, then the three parameters whose
  // pending changes were given up.
  EXPECT_THAT(listener.m_heard, ElementsAre(ElementsAre(kSdp, kStatus, kBitrate, kBufferUsage),
                                            ElementsAre(kTransport, kVideoSsrc, kSdpPhone)));
  // The three texts are joined: transport "1", ssrc "0" and an empty phone number.
  EXPECT_EQ(m_params.GetPending(kTransport) + m_params.GetPending(kVideoSsrc) +
                m_params.GetPending(kSdpPhone),
            "10");
  // Nothing is pending any more, so this commit succeeds and changes nothing.
  EXPECT_EQ(m_params.Commit(), S_OK);
  EXPECT_EQ(m_params.Save(), before);
}

TEST_F(Settings, TheSdpIsGivenWholeAndFollowsACommit) {
  Connect(AudioType(MakeSubtype(0x00FF), 0, Bytes(1500, 0x11)));
  ASSERT_EQ(m_params.Apply(kSdpSessionName, std::wstring(300, 'n')), S_OK);
  const std::string sdp = m_params.Get(kSdp);
  // Of the 300 letters the SDP keeps 259. The line ends on both sides pin the length, so neither a
  // longer nor a shorter name would match.
  EXPECT_THAT(sdp, HasSubstr("\ns=" + std::string(259, 'n') + "\n"));
  // Each byte 0x11 is written as two hex digits, so 1500 bytes give 3000 ones, and a value cut
  // short on its way would not match.
  EXPECT_THAT(sdp, HasSubstr("config=" + std::string(3000, '1')));
}

TEST_F(Settings, TravelInAStreamAndInEitherRegistryForm) {
  m_params.Set(kAddress, L"127.0.0.9");
  ASSERT_EQ(m_params.Apply(kPort, 4321), S_OK);
  const Bytes saved = m_params.Save();
  const UserKey key(L"Software\\Qelcaster test");
  // The stream and the two registry forms, which the last argument tells apart.
  const std::function<HRESULT()> loads[] = {
      [&] { return Query<IPersistStream>(m_pFilter)->Load(MakeStream(saved)); },
      [&] { return m_params->LoadFromRegistry(HKEY_CURRENT_USER, key.GetPath(), FALSE); },
      [&] {
        return m_params->LoadFromRegistry(HKEY_CURRENT_USER, key.GetPath(), TRUE) |
               m_params.Commit();
      },
  };
  // Both forms are written under the same path, so each load has to find its own and not be misled
  // by the other.
  ASSERT_EQ(m_params->SaveToRegistry(HKEY_CURRENT_USER, key.GetPath(), FALSE), S_OK);
  ASSERT_EQ(m_params->SaveToRegistry(HKEY_CURRENT_USER, key.GetPath(), TRUE), S_OK);
  Connect(StreamType(MEDIASUBTYPE_MPEG2_TRANSPORT));

  for (const auto& load : loads) {
    // Wipes out what the load before has restored; otherwise a load that does nothing would pass.
    m_params->SetDefState();
    EXPECT_EQ(load(), S_OK);
    EXPECT_EQ(m_params.Save(), saved);
    // The SDP must follow a load too. The spaces keep the port from matching inside a longer
    // number.
    EXPECT_THAT(m_params.Get(kSdp), HasSubstr(" 4321 "));
  }

  Bytes older = saved;
  // Byte 16, just past the size of a GUID, holds 38. The exchange checks that and puts 37 in its
  // place in one step, and a stream marked so must be refused.
  EXPECT_EQ(std::exchange(older[sizeof(GUID)], 37), 38);
  EXPECT_EQ(m_params.Load(older), E_FAIL);
}

TEST(HostSettings, AreKeptForEachHostWhichStartsFromTheDefaultKey) {
  const StoredSettings stored;
  // The default key gives the TTL alone; the other values of the new filter are built in.
  stored.defaults.Set("[Net] TTL", RegistryValue::Dword(3));
  {
    const Parameters params = CreateFilter();
    params.Apply(kAddress, L"127.0.0.9");
    // Not committed, so it must not be saved: the stored port below is still 10200.
    params.Set(kPort, 1);
  }
  // The filter is gone by now and has written its settings, but not to the default key.
  EXPECT_THAT(stored.defaults.GetValues(), SizeIs(1));
  const auto values = stored.host.GetValues();
  // The filter has 47 parameters. The difference of four matches the SDP, the status, the bitrate
  // and the buffer usage, which it reports by itself.
  EXPECT_THAT(values, SizeIs(43));
  EXPECT_THAT(values, Contains(Pair("[Net] TTL", RegistryValue::Dword(3))));
  EXPECT_THAT(values, Contains(Pair("[Net] Port", RegistryValue::Dword(10200))));

  // The host's key already holds 3, so a later change of the default must not reach this host.
  stored.defaults.Set("[Net] TTL", RegistryValue::Dword(4));
  // Three spoilt values: a number stored as text, a port above 65535, and a number where text
  // belongs. Each falls back to its built-in default alone, and the good address next to them is
  // still loaded.
  stored.host.Set("[Net] Port", RegistryValue::Text("7"));
  stored.host.Set("[Net] Video port", RegistryValue::Dword(70000));
  stored.host.Set("[Net] SAP Address", RegistryValue::Dword(0));
  const Parameters params = CreateFilter();
  EXPECT_THAT((std::array{params.Get(kTtl), params.Get(kAddress), params.Get(kPort),
                          params.Get(kVideoPort), params.Get(kSapAddress)}),
              ElementsAre("3", "127.0.0.9", "10200", "10202", "224.2.127.254"));
}

// Made in two steps, and with a change hook that the test can see and make fail.
struct OpenFilter : QLC::QLCFilter {
  OpenFilter() : QLCFilter(nullptr) {}
  using QLCFilter::Init;

  // Without a reason the change is let through and not recorded. With one, the number in it
  // becomes the result, so a test picks the HRESULT by the reason it commits with. Each such call
  // replaces m_changed, which therefore shows the last one.
  HRESULT OnParamsChanged(long lCount, const GUID* pIds, VARIANT* pReason) override {
    if (!pReason) return S_OK;
    m_changed.assign(pIds, pIds + lCount);
    return pReason->intVal;
  }

  std::vector<GUID> m_changed;
};

TEST(FilterWithoutAnEngine, RefusesEveryChangeOfStateAndSavesNothing) {
  const StoredSettings stored;
  {
    // In a block of its own, so that the destructor has run before the host's key is examined.
    // Init is not called, which leaves the filter without an engine.
    OpenFilter filter;
    EXPECT_TRUE(filter.LacksEngine(0, nullptr));
    EXPECT_THAT((std::array{filter.Pause(), filter.Run(0), filter.Stop()}), Each(E_POINTER));
  }
  EXPECT_THAT(stored.host.GetValues(), SizeIs(0));
}

TEST(ChangeHook, HearsTheReasonOfACommitAndCanRefuseIt) {
  const StoredSettings stored;
  const CComPtr<OpenFilter> pFilter = new OpenFilter;
  ASSERT_EQ(pFilter->Init(), S_OK);
  EXPECT_FALSE(pFilter->LacksEngine(0, nullptr));
  const Parameters params(pFilter.Get());
  params.Set(kTtl, 9);

  // The cast selects the integer form of the variant, which the hook reads through intVal.
  CComVariant refusal(static_cast<int>(E_ABORT));
  EXPECT_EQ(params->CommitChanges(&refusal), E_ABORT);
  // The last call names the values that the filter reports, not the TTL that was set.
  EXPECT_THAT(pFilter->m_changed, ElementsAre(kSdp, kStatus, kBitrate, kBufferUsage));
  EXPECT_EQ(params.Get(kTtl), "64");
}

TEST(HostSettings, AreNotWrittenByAFilterThatCouldNotLoadThem) {
  // Calls SaveSettings at once, either without a load or after one that fails because
  // ApplySettings does. In both cases the stored settings must stay as they were.
  struct Unlucky : CUnknown, QLC::MCConfigHelper {
    FORWARD_IUNKNOWN_TO_OWNER
    explicit Unlucky(bool bGetsToLoad) : MCConfigHelper(CLSID_Qelcaster) {
      if (bGetsToLoad) LoadSettings();
      SaveSettings();
    }
    HRESULT ValidateParamChange(const GUID*, const VARIANT*) override { return S_OK; }
    HRESULT ApplySettings() override { return E_FAIL; }
  };
  const StoredSettings stored;
  stored.host.Set("[Net] TTL", RegistryValue::Dword(3));
  for (const bool bGetsToLoad : {false, true}) {
    const Unlucky filter(bGetsToLoad);
    EXPECT_THAT(stored.host.GetValues(), ElementsAre(Pair("[Net] TTL", RegistryValue::Dword(3))));
  }
}

}  // namespace
