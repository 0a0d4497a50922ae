/*
 * Connects test sources to the filter's input pins and checks which media types it takes, how its
 * pins come and go, and how a format block becomes a stream description. The Connection tests work
 * through a filter graph and read the result from the pin names and the status parameter. The
 * StreamDescr tests call BuildStreamDescr directly with handmade blocks, several of them cut short
 * or with a length that is wrong. The cases sit in tables, and a failure reports the title or
 * index of its row.
 */
#include <gmock/gmock.h>

#include "filter/MediaTypes.h"
#include "filter/StreamDescrBuilders.h"
#include "support/Clip.h"
#include "support/ModuleTest.h"
#include "wintools/Strings.h"

namespace {

using namespace Support;
using testing::ElementsAre;
using testing::StartsWith;

// GetPinNames gives the pins in the filter's own order, so the tests can compare names, order and
// connection state in one go.
class Connection : public ModuleTest {
 protected:
  // A connected pin is marked with a star.
  std::vector<std::string> GetPinNames() const {
    std::vector<std::string> names;
    for (const CComPtr<IPin>& pPin : GetPins(m_pFilter)) {
      LPWSTR szId = nullptr;
      pPin->QueryId(&szId);
      // QueryId allocates the string and leaves it to the caller to free. The pointer is owned
      // from here on, so szId stays valid until the end of this round.
      const CTaskMemPtr<WCHAR> pId(szId);
      CComPtr<IPin> pPeer;
      // ConnectedTo fails on a pin without a peer, which is what tells a free pin from a connected
      // one.
      names.push_back(WideToAnsi(szId) + (SUCCEEDED(pPin->ConnectedTo(&pPeer)) ? "*" : ""));
    }
    return names;
  }
};

TEST_F(Connection, EveryAcceptedTypeBecomesAStreamOfItsKind) {
  const auto videos = [](std::vector<GUID> subtypes) {
    std::vector<CMediaType> types;
    for (const GUID& subtype : subtypes) types.push_back(VideoType(subtype));
    return types;
  };
  // The subtype says nothing here, so the type can be recognised by its format tag alone.
  const auto tagged = [](WORD wTag) { return AudioType(MEDIASUBTYPE_None, wTag); };
  const struct {
    const char* szTitle;
    std::vector<CMediaType> types;
  } cases[] = {
      {"MPEG1 System",
       {StreamType(MEDIASUBTYPE_MPEG1System), StreamType(MEDIASUBTYPE_MPEG1VideoCD)}},
      {"MPEG2 Program", {StreamType(MEDIASUBTYPE_MPEG2_PROGRAM)}},
      {"MPEG2 Transport",
       {StreamType(MEDIASUBTYPE_MPEG2_TRANSPORT),
        {MEDIATYPE_Interleaved, MEDIASUBTYPE_MPEG2_TRANSPORT_Alt}}},
      {"MPEG4 Video", videos({MakeSubtype("mp4v"), MakeSubtype("MP4V"), MakeSubtype("divx"),
                              MakeSubtype("XVID")})},
      {"H.264", videos({MakeSubtype("AVC1"), MakeSubtype("VSSH"), MakeSubtype("h264"),
                        MakeSubtype("x264"), MakeSubtype("DAVC")})},
      {"H.263", videos({MakeSubtype("H263"), MakeSubtype("h263")})},
      {"MPEG1 Video",
       videos({MEDIASUBTYPE_MPEG1Video, MEDIASUBTYPE_MPEG1Packet, MEDIASUBTYPE_MPEG1Payload})},
      {"MPEG2 Video", {{MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO}}},
      {"AAC",
       {AacType(), AudioType(MakeSubtype(0x0180)), AudioType(MakeSubtype(0xA106), 0x7A21),
        tagged(0x00FF), tagged(0x0180), tagged(0xA106), tagged(6), tagged(7)}},
      {"Unknown", {AudioType(MakeSubtype(0x01FF))}},  // LATM has no title of its own.
      {"AMR",
       {AudioType(MakeSubtype("samr")), AudioType(MakeSubtype("sawb")),
        AudioType(MakeSubtype(0x00FE)), tagged(0x7A21)}},
      {"MPEG1 Audio",
       {AudioType(MakeSubtype(0x0050)), AudioType(MEDIASUBTYPE_MPEG1Audio),
        AudioType(MEDIASUBTYPE_MPEG1Packet)}},
      {"MPEG2 Audio", {AudioType(MEDIASUBTYPE_MPEG2_AUDIO)}},
  };
  for (const auto& c : cases) {
    for (const CMediaType& type : c.types) {
      TestSource& source = m_graph.AddSource(type);
      ASSERT_EQ(m_graph.Connect(source), S_OK)
          << c.szTitle << " " << std::hex << type.subtype.Data1;
      EXPECT_THAT(m_params.Get(QelParam::kStatus), StartsWith(c.szTitle));
      // Disconnecting frees the pin again, so the next type's status does not begin with the title
      // of this one.
      ASSERT_EQ(m_graph.Disconnect(source), S_OK);
    }
  }
}

// The pins and the status are checked after all the refusals together, so a pin or stream left by
// any one of them would show.
TEST_F(Connection, ARefusedTypeLeavesNothingBehind) {
  const CMediaType types[] = {
      {MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsl},
      StreamType(MEDIASUBTYPE_MPEG2_VIDEO),
      VideoType(MakeSubtype("avc1")),
      VideoType(MakeSubtype("H264")),
      VideoType(MakeSubtype("X264")),
      {MEDIATYPE_Video, MakeSubtype("mp4v")},
      AudioType(MEDIASUBTYPE_PCM, WAVE_FORMAT_PCM),
      AudioType(MakeSubtype(0x00FF), 0, {}),
      AudioType(MakeSubtype(0x00FF), 0, Bytes(2049)),
      WithFormat(AacType(), FORMAT_WaveFormatEx, Bytes(10)),
      WithFormat(AacType(), FORMAT_None, Bytes(20)),
  };
  for (const CMediaType& type : types) {
    // QueryAccept agrees even to these types. The refusal comes only from the connection itself,
    // so S_OK here is no promise that a type can be streamed.
    EXPECT_EQ(GetPins(m_pFilter).front()->QueryAccept(&type), S_OK);
    EXPECT_EQ(m_graph.Connect(m_graph.AddSource(type)), E_FAIL) << &type - types;
  }

  // The engine has no way to send this one.
  m_params.Apply(QelParam::kTransport, QelValue::kRawUdp);
  // AVC1 connects in the test above, so it is the transport that makes the difference here.
  EXPECT_EQ(m_graph.Connect(m_graph.AddSource(VideoType(MakeSubtype("AVC1")))), E_FAIL);

  EXPECT_THAT(GetPinNames(), ElementsAre("Input 0"));
  EXPECT_EQ(m_params.Get(QelParam::kStatus), "Not connected.");
}

TEST_F(Connection, ExactlyOnePinIsFreeAndSparePinsComeBack) {
  const CMediaType type = StreamType(MEDIASUBTYPE_MPEG2_PROGRAM);
  CComPtr<IEnumPins> pEnum;
  m_pFilter->EnumPins(&pEnum);
  TestSource& first = Connect(type);
  // The enumerator was made before the connection added a pin, so it has to report that its list
  // is out of date.
  EXPECT_EQ(pEnum->Skip(1), VFW_E_ENUM_OUT_OF_SYNC);
  TestSource& second = Connect(type);
  EXPECT_THAT(GetPinNames(), ElementsAre("Input 0*", "Input1*", "Input2"));

  m_graph.Disconnect(first);
  // Input 0 is free again, which makes the free Input2 one too many, and it goes.
  EXPECT_THAT(GetPinNames(), ElementsAre("Input 0", "Input1*"));
  m_graph.Disconnect(second);
  // Now Input1 is freed as well, and this time Input 0 is the one to go. A filter with no
  // connections can therefore be left with a pin other than Input 0.
  EXPECT_THAT(GetPinNames(), ElementsAre("Input1"));
  EXPECT_EQ(m_params.Get(QelParam::kStatus), "Not connected.");

  for (int i = 0; i < 3; ++i) Connect(type);
  // The dropped pins return in the order in which they went: Input2 went first and comes back
  // first, then Input 0. Only when both are in use is a new one made, Input3.
  EXPECT_THAT(GetPinNames(), ElementsAre("Input1*", "Input2*", "Input 0*", "Input3"));
}

TEST_F(Connection, SeekingGoesToTheSourceOfTheFirstPin) {
  CComPtr<IMediaSeeking> pSeeking;
  ASSERT_EQ(m_pFilter->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&pSeeking)),
            S_OK);
  // COM identifies an object by its IUnknown, so the seeking interface must lead back to the same
  // one as the filter.
  EXPECT_EQ(Query<IUnknown>(pSeeking).Get(), Query<IUnknown>(m_pFilter).Get());
  EXPECT_EQ(Query<IMediaSeeking>(m_pFilter).Get(), pSeeking.Get());

  // An empty graph serves as something that can seek, and that knows its time format.
  CComPtr<IMediaSeeking> pUpstream;
  ASSERT_EQ(pUpstream.CreateInstance(CLSID_FilterGraph), S_OK);
  GUID format = {};
  // Nothing is connected yet, so there is no source to pass the call on to.
  EXPECT_TRUE(FAILED(pSeeking->GetTimeFormat(&format)));
  Connect(StreamType(MEDIASUBTYPE_MPEG2_PROGRAM)).Pin().m_pSeeking = pUpstream.Get();
  EXPECT_EQ(pSeeking->GetTimeFormat(&format), S_OK);
  EXPECT_EQ(format, TIME_FORMAT_MEDIA_TIME);
}

// A file source's pin answers reads, and the renderer waits for samples to be pushed to it.
TEST_F(Connection, RefusesAPinThatCanOnlyBeReadSoThatAFileGoesThroughASplitter) {
  const std::filesystem::path file = GetClipPath("system.mpg");
  CComPtr<IBaseFilter> pReader;
  ASSERT_EQ(pReader.CreateInstance(CLSID_AsyncReader), S_OK);
  ASSERT_EQ(Query<IFileSourceFilter>(pReader)->Load(file.c_str(), nullptr), S_OK);
  ASSERT_EQ(m_graph->AddFilter(pReader, L"Reader"), S_OK);
  const CComPtr<IPin> pOutput = GetPins(pReader).at(0);
  const CComPtr<IPin> pInput = GetPins(m_pFilter).at(0);
  const CMediaType system = StreamType(MEDIASUBTYPE_MPEG1System);
  // Called on the pin directly to see the exact error code. Through the graph, below, only failure
  // as such is expected.
  EXPECT_EQ(pInput->ReceiveConnection(pOutput, &system), VFW_E_NO_TRANSPORT);
  EXPECT_TRUE(FAILED(m_graph->ConnectDirect(pOutput, pInput, nullptr)));
  EXPECT_THAT(GetPinNames(), ElementsAre("Input 0"));
  ASSERT_EQ(m_graph->RemoveFilter(pReader), S_OK);

  // The graph builder goes on to the system's splitters. Whatever it connects, no reader's pin.
  Query<IGraphBuilder>(m_graph.Get())->RenderFile(file.c_str(), nullptr);
  // Which splitters a system has is not known here, so the result of RenderFile is not checked,
  // only that no connected peer offers IAsyncReader.
  for (const CComPtr<IPin>& pPin : GetPins(m_pFilter)) {
    CComPtr<IPin> pPeer;
    pPin->ConnectedTo(&pPeer);
    EXPECT_FALSE(Query<IAsyncReader>(pPeer));
  }
  // The same media type connects when the source pushes its samples, so the refusal above was due
  // to the transport and not to the type.
  Connect(system);
}

// A configuration is taken only if it lies wholly within the block and has at most 2048 bytes:
// 2048 pass, 2049 give an empty one. A declared length of 6 before 8 bytes takes 6, while 7 before
// 6 bytes takes none. 0xFFFFFFFF would slip through a check whose sum wraps around.
TEST(StreamDescr, HasTheConfigurationAndProfileThatTheFormatBlockReallyHolds) {
  const GUID avc = MakeSubtype("AVC1");
  // A two-byte length of 4, the NAL header 0x67, then the three bytes that make up the profile,
  // 0x4D401E.
  const Bytes counted = {0, 4, 0x67, 0x4D, 0x40, 0x1E};
  // The profile follows the start code and the NAL header: 64 00 28 gives 0x640028.
  const Bytes longCode = {0, 0, 0, 1, 0x67, 0x64, 0, 0x28};
  const Bytes shortCode = {0, 0, 1, 0x67, 0x42, 0xC0, 0x1E};
  // One byte short of a whole profile, so the configuration is kept but dwProfile is 255.
  const Bytes cutShort = {0, 0, 0, 1, 0x67, 0x64, 0};
  const struct {
    CMediaType type;
    Bytes config;
    DWORD dwProfile;
  } cases[] = {
      {Mpeg2VideoType(avc, counted), counted, 0x4D401E},
      {Mpeg2VideoType(avc, Join({counted, {9, 9}}), 6), counted, 0x4D401E},
      {VideoType(avc, longCode), longCode, 0x640028},
      {WithFormat(VideoType(avc), FORMAT_VideoInfo2, Join({Bytes(112), shortCode})), shortCode,
       0x42C01E},
      {VideoType(MakeSubtype("mp4v"), shortCode), shortCode, 255},
      {VideoType(avc, cutShort), cutShort, 255},
      {VideoType(avc, {0}), {0}, 255},
      {VideoType(avc, Bytes(2048, 1)), Bytes(2048, 1), 0x010101},
      {VideoType(avc, Bytes(2049, 1)), {}, 255},
      {Mpeg2VideoType(avc, counted, 7), {}, 255},
      {Mpeg2VideoType(avc, counted, 0xFFFFFFFF), {}, 255},
      {WithFormat(VideoType(avc), FORMAT_MPEG2Video, Bytes(100, 1)), {}, 255},
      {WithFormat(VideoType(avc), FORMAT_VideoInfo, {}), {}, 255},
      {AacType(), {0x11, 0x90}, 255},
      {WithFormat(StreamType(MEDIASUBTYPE_MPEG1System), FORMAT_VideoInfo, Bytes(99)), {}, 0},
  };
  QLC::CQelSettings settings;
  // Two different numbers, so that a mix-up of the video and audio identifiers would show in
  // dwStreamId.
  settings.nVideoSsrc = 11;
  settings.nAudioSsrc = 22;
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const auto stream = QLC::BuildStreamDescr(c.type, settings);
    ASSERT_TRUE(stream);
    EXPECT_EQ(ToBytes(stream->GetDecoderConfig()), c.config);
    EXPECT_EQ(stream->dwProfile, c.dwProfile);
    const std::array rest = {stream->dwClockRate, stream->dwChannels, stream->dwStreamId};
    // Audio takes its rate and channels from the WAVEFORMATEX and the audio identifier. The other
    // kinds, multiplexed streams included, get 90000, no channels and the video identifier.
    EXPECT_THAT(rest, c.type.majortype == MEDIATYPE_Audio ? ElementsAre(48'000, 2, 22)
                                                          : ElementsAre(90'000, 0, 11));
  }
}

// For AVC1, dwFlags is the size of the lengths before the NAL units (1, 2 or 4).
TEST(StreamDescr, TakesTheSizeOfH264LengthsFromMpeg2VideoInfoAloneAndOnlyWhereItCanBeOne) {
  // Any size other than 1, 2 or 4 falls back to 4. The whole DWORD counts: 0x102 has a low byte of
  // 2 and still gives 4.
  const GUID avc = MakeSubtype("AVC1");
  const Bytes counted = {0, 4, 0x67, 0x4D, 0x40, 0x1E};
  Bytes cutBeforeFlags = ToBytes(Mpeg2VideoType(avc, {}, {}, 2).Format());
  // dwFlags occupies bytes 128 to 131, so a block of 131 bytes lacks the last of them. The flags
  // must then be ignored, although the bytes present would read as 2.
  cutBeforeFlags.resize(131);
  const struct {
    CMediaType type;
    DWORD dwSize;
  } cases[] = {
      {Mpeg2VideoType(avc, counted, {}, 1), 1},
      {Mpeg2VideoType(avc, counted, {}, 2), 2},
      {Mpeg2VideoType(avc, {}, {}, 2), 2},
      {Mpeg2VideoType(avc, counted, {}, 4), 4},
      {Mpeg2VideoType(avc, counted, {}, 0), 4},
      {Mpeg2VideoType(avc, counted, {}, 3), 4},
      {Mpeg2VideoType(avc, counted, {}, 0x102), 4},
      {WithFormat(VideoType(avc), FORMAT_MPEG2Video, cutBeforeFlags), 4},
      {WithFormat(VideoType(avc), FORMAT_VideoInfo2, Join({Bytes(112), Bytes(20, 2)})), 4},
      {VideoType(avc, Join({counted, Bytes(40, 1)})), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const auto stream = QLC::BuildStreamDescr(c.type, QLC::CQelSettings());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->dwNalLengthSize, c.dwSize);
  }
}

}  // namespace
