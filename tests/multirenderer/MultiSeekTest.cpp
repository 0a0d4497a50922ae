/*
 * Checks how the seeking object of a two-input renderer spreads commands over its inputs and
 * merges their answers. Two mocks act as the upstream filters: SetUp places them on the sources'
 * output pins, and a call on m_pSeek travels through the connected inputs to them. Their default
 * stop positions, 100 and 200, differ so that a test can tell which input answered. The later
 * tests change connections, flush, or release the graph to see which inputs are still asked and
 * what is remembered.
 */
#include "multirenderer/TwoInputGraph.h"
#include "platform/Automation.h"

namespace {

using namespace Support;
using namespace testing;

// What an upstream filter offers on its output pin.
class MockSeeking : public CMediaPosition, public IMediaSeeking {
 public:
  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    // Only IMediaSeeking is added here; the base class answers for the position interface and the
    // rest.
    if (OfferInterface<IMediaSeeking>(this, riid, ppv)) return S_OK;
    return CMediaPosition::NonDelegatingQueryInterface(riid, ppv);
  }

  MOCK_METHOD(HRESULT, GetCapabilities, (DWORD*), (override));
  MOCK_METHOD(HRESULT, IsFormatSupported, (const GUID*), (override));
  MOCK_METHOD(HRESULT, GetStopPosition, (LONGLONG*), (override));
  MOCK_METHOD(HRESULT, SetPositions, (LONGLONG*, DWORD, LONGLONG*, DWORD), (override));
  MOCK_METHOD(HRESULT, GetAvailable, (LONGLONG*, LONGLONG*), (override));
  MOCK_METHOD(HRESULT, SetRate, (double), (override));
  MOCK_METHOD(HRESULT, GetPreroll, (LONGLONG*), (override));
  MOCK_METHOD(HRESULT, put_CurrentPosition, (REFTIME), (override));
  MOCK_METHOD(HRESULT, CanSeekForward, (LONG*), (override));

  STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID*, LONGLONG llSource,
                                 const GUID*) override {
    *pTarget = llSource;
    return S_OK;
  }
  // These answers are fixed. To expect a call to one of them in a test, turn it into a MOCK_METHOD
  // first.
  STDMETHODIMP CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTimeFormat(GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDuration(LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetRate(double*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Duration(REFTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP get_CurrentPosition(REFTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP get_StopTime(REFTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP put_StopTime(REFTIME) override { return E_NOTIMPL; }
  STDMETHODIMP get_PrerollTime(REFTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP put_PrerollTime(REFTIME) override { return E_NOTIMPL; }
  STDMETHODIMP put_Rate(double) override { return E_NOTIMPL; }
  STDMETHODIMP get_Rate(double*) override { return E_NOTIMPL; }
  STDMETHODIMP CanSeekBackward(LONG*) override { return E_NOTIMPL; }
};

// Fits only methods whose first parameter is the pointer to the result. Inside DoAll it has to
// come last, since the last action supplies the return value.
template <class Value>
auto Answer(Value value) {
  return DoAll(SetArgPointee<0>(value), Return(S_OK));
}

class MultiSeek : public TwoInputGraph {
 protected:
  void SetUp() override {
    TwoInputGraph::SetUp();
    // The base has already connected the pins, so the mocks are found only if the renderer looks
    // for the interface after connecting.
    m_sources[0]->Pin().m_pSeeking = m_first.GetOwner();
    m_sources[1]->Pin().m_pSeeking = m_second.GetOwner();
    ON_CALL(m_first, GetStopPosition).WillByDefault(Answer(100));
    ON_CALL(m_second, GetStopPosition).WillByDefault(Answer(200));
    // The second input seeks by bytes and by time, the first in any format.
    ON_CALL(m_second, IsFormatSupported).WillByDefault([](const GUID* pFormat) {
      return *pFormat == TIME_FORMAT_BYTE || *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    });
    m_pSeek = static_cast<CMultiSeek*>(Query<IMediaSeeking>(m_pRenderer->GetOwner()).Get());
  }

  void TearDown() override {
    // The base waits for the module to be unlocked, which a reference still held here would
    // prevent.
    m_pSeek.Reset();
    TwoInputGraph::TearDown();
  }

  // The mocks do not implement QueryPreferredFormat, so the result has to come from the formats
  // they accept. With both inputs that is bytes, ahead of media time; with the first alone it is
  // frames.
  GUID PreferredFormat() {
    GUID format;
    EXPECT_EQ(m_pSeek->QueryPreferredFormat(&format), S_OK);
    return format;
  }

  LONGLONG StopPosition() {
    // Starts at -1 so that a call which succeeds without writing a position is told apart from one
    // that reports 0.
    LONGLONG llStop = -1;
    EXPECT_HRESULT_SUCCEEDED(m_pSeek->GetStopPosition(&llStop));
    return llStop;
  }

  // The sources own these.
  MockSeeking& m_first = *new NiceMock<MockSeeking>;
  MockSeeking& m_second = *new NiceMock<MockSeeking>;
  CComPtr<CMultiSeek> m_pSeek;
};

TEST_F(MultiSeek, OffersWhatAllInputsCanDo) {
  ON_CALL(m_first, GetCapabilities).WillByDefault(Answer(0x0F));
  ON_CALL(m_second, GetCapabilities).WillByDefault(Answer(0x35));
  // The inputs share 0x0F & 0x35 = 0x05. Asking for 0x07 therefore grants a part, 0x05, with
  // S_FALSE, and asking for 0x08 grants nothing and fails.
  const struct {
    DWORD dwWanted;
    HRESULT hr;
    DWORD dwGranted;
  } cases[] = {{0x05, S_OK, 0x05}, {0x07, S_FALSE, 0x05}, {0x08, E_FAIL, 0}};
  for (auto [dwCapabilities, hr, dwGranted] : cases) {
    EXPECT_EQ(m_pSeek->CheckCapabilities(&dwCapabilities), hr);
    EXPECT_EQ(dwCapabilities, dwGranted);
  }

  EXPECT_EQ(m_pSeek->IsFormatSupported(&TIME_FORMAT_FRAME), S_FALSE);
  EXPECT_EQ(m_pSeek->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(PreferredFormat(), TIME_FORMAT_BYTE);

  // The ranges 0 to 80 and 20 to 100 overlap from 20 to 80: the later start and the earlier end.
  EXPECT_CALL(m_first, GetAvailable).WillOnce(DoAll(SetArgPointee<1>(80), Answer(0)));
  EXPECT_CALL(m_second, GetAvailable).WillOnce(DoAll(SetArgPointee<1>(100), Answer(20)));
  LONGLONG llEarliest = 0;
  LONGLONG llLatest = 0;
  EXPECT_EQ(m_pSeek->GetAvailable(&llEarliest, &llLatest), S_OK);
  EXPECT_EQ(std::pair(llEarliest, llLatest), std::pair(20LL, 80LL));

  // The larger preroll wins, as it covers the need of both inputs.
  EXPECT_CALL(m_first, GetPreroll).WillOnce(Answer(30));
  EXPECT_CALL(m_second, GetPreroll).WillOnce(Answer(10));
  LONGLONG llPreroll = 0;
  EXPECT_EQ(m_pSeek->GetPreroll(&llPreroll), S_OK);
  EXPECT_EQ(llPreroll, 30);

  EXPECT_CALL(m_first, CanSeekForward).WillOnce(Answer(OAFALSE)).WillOnce(Answer(OATRUE));
  // Expected once for two rounds: in the first round the other input has already said no, so this
  // one is not asked.
  EXPECT_CALL(m_second, CanSeekForward).WillOnce(Answer(OATRUE));
  for (const LONG lExpected : {OAFALSE, OATRUE}) {
    // Neither OATRUE, which is -1, nor OAFALSE, so an answer that was not written would show.
    LONG lCanSeek = 1;
    EXPECT_EQ(m_pSeek->CanSeekForward(&lCanSeek), S_OK);
    EXPECT_EQ(lCanSeek, lExpected);
  }
}

TEST_F(MultiSeek, TheGraphsSeekReachesEveryInputAndKeepsTheirFirstNewSamples) {
  m_graph->Control().Pause();
  const auto old = {Hold(0, kHour), Hold(1, kHour)};
  std::vector<std::shared_future<HRESULT>> fresh;
  for (const int i : {0, 1}) {
    // Each mock acts as a real source would during a seek: it flushes its pin, sees the old sample
    // released and delivers a new one. The second flush comes after the first new sample is held
    // and must leave it alone.
    EXPECT_CALL(i == 0 ? m_first : m_second, SetPositions(Pointee(50), _, _, _)).WillOnce([&, i] {
      Flush(i);
      EXPECT_EQ(Finish(old.begin()[i]), S_OK);
      fresh.push_back(Hold(i, 0));
      return S_OK;
    });
  }

  LONGLONG llPosition = 50;
  EXPECT_EQ(Query<IMediaSeeking>(m_graph->Get())
                ->SetPositions(&llPosition, AM_SEEKING_AbsolutePositioning, nullptr,
                               AM_SEEKING_NoPositioning),
            S_OK);
  // The graph seeks again when it stops.
  Mock::VerifyAndClearExpectations(&m_first);
  Mock::VerifyAndClearExpectations(&m_second);

  StartRunning();
  for (const auto& delivery : fresh) EXPECT_EQ(Finish(delivery), S_OK);
  // Two renderings are the two new samples; the old ones, due after an hour, were dropped by the
  // flushes.
  EXPECT_EQ(m_pRenderer->Renderings().size(), 2u);
}

TEST_F(MultiSeek, EveryInputGetsTheCommandAsItWasGivenUntilOneFails) {
  EXPECT_CALL(m_first, SetPositions(Pointee(25), _, nullptr, _)).WillOnce(Answer(kUnitsPerSecond));
  // The first input overwrites its position with kUnitsPerSecond. The second still expects 25, so
  // each must be given a copy of the caller's value.
  EXPECT_CALL(m_second, SetPositions(Pointee(25), _, nullptr, _)).WillOnce(Answer(kUnitsPerSecond));
  LONGLONG llFrame = 25;
  EXPECT_EQ(m_pSeek->SetPositions(&llFrame, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime,
                                  nullptr, AM_SEEKING_NoPositioning),
            S_OK);
  EXPECT_EQ(llFrame, kUnitsPerSecond);

  EXPECT_CALL(m_first, SetRate(-1)).WillOnce(Return(E_INVALIDARG));
  // The first input's failure ends the command, and its code is what the caller gets.
  EXPECT_CALL(m_second, SetRate).Times(0);
  EXPECT_EQ(m_pSeek->SetRate(-1), E_INVALIDARG);
}

TEST_F(MultiSeek, AScriptSeeksThroughIDispatch) {
  EXPECT_CALL(m_first, put_CurrentPosition(3));
  EXPECT_CALL(m_second, put_CurrentPosition(3));
  CComPtr<IMediaPosition> pPosition;
  ASSERT_EQ(m_pRenderer->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&pPosition)),
            S_OK);

  WCHAR szName[] = L"CurrentPosition";
  LPOLESTR pszName = szName;
  DISPID id = 0;
  ASSERT_EQ(pPosition->GetIDsOfNames(IID_NULL, &pszName, 1, LOCALE_NEUTRAL, &id), S_OK);
  CComVariant seconds(3);
  // A property put through IDispatch must name its value argument DISPID_PROPERTYPUT. The integer
  // 3 is converted to the REFTIME that the mocks expect.
  DISPID valueId = DISPID_PROPERTYPUT;
  DISPPARAMS arguments = {&seconds, &valueId, 1, 1};
  EXPECT_EQ(pPosition->Invoke(id, IID_NULL, LOCALE_NEUTRAL, DISPATCH_PROPERTYPUT, &arguments,
                              nullptr, nullptr, nullptr),
            S_OK);
}

TEST_F(MultiSeek, FollowsConnectionsAndChangesOfTypeAndOutlivesTheRenderer) {
  EXPECT_EQ(StopPosition(), 100);

  // An input that changes its type joins anew, and so at the end.
  StartRunning();
  {
    CMediaType type(MEDIATYPE_Stream, MEDIASUBTYPE_Avi);
    const CComPtr<IMediaSample> pSample = m_sources[0]->MakeSample(Bytes{1});
    pSample->SetMediaType(&type);
    EXPECT_EQ(m_sources[0]->Deliver(pSample), S_OK);
  }
  m_graph->Control().Stop();
  // The stop position is that of the first input in the joining order. The input with 100 has
  // moved behind the other, so 200 is reported.
  EXPECT_EQ(StopPosition(), 200);

  ASSERT_EQ(m_graph->Disconnect(*m_sources[1]), S_OK);
  EXPECT_EQ(StopPosition(), 100);
  EXPECT_EQ(PreferredFormat(), TIME_FORMAT_FRAME);

  ASSERT_EQ(m_graph->Connect(*m_sources[1]), S_OK);
  EXPECT_CALL(m_second, SetRate(2)).Times(1);
  EXPECT_EQ(m_pSeek->SetRate(2), S_OK);

  ReleaseGraph();
  // The object outlives the inputs because m_pSeek holds it. With none left, a query gives 0 and a
  // command succeeds without reaching anyone.
  EXPECT_EQ(StopPosition(), 0);
  EXPECT_EQ(m_pSeek->SetRate(3), S_OK);
}

TEST_F(MultiSeek, KeepsTheMediaTimesOfTheLastSampleUntilAFlushOrTheEnd) {
  const auto times = [&] {
    std::pair<LONGLONG, LONGLONG> result;
    const HRESULT hr = m_pSeek->GetMediaTime(&result.first, &result.second);
    return SUCCEEDED(hr) ? std::optional(result) : std::nullopt;
  };
  StartRunning();
  Finish(Deliver(1, 10, 5));
  EXPECT_THAT(times(), Optional(Pair(10, 15)));
  Flush(1);
  EXPECT_EQ(times(), std::nullopt);
  Finish(Deliver(1, 20, 5));
  m_sources[1]->Peer()->EndOfStream();
  // After the end both times are the stop position of the first input, 100, and no longer the 20
  // and 25 of the last sample.
  EXPECT_THAT(times(), Optional(Pair(100, 100)));
}

}  // namespace
