/*
 * Checks the base classes for filters and pins through CountingFilter, mostly with a source in the
 * system's graph. The tests follow a connection from agreeing on a type to streaming and
 * disconnecting, and check the codes returned for samples, types and states that are refused.
 * Others cover enumerators and an aggregated seeking object. TearDown releases the graph and then
 * the filter, after which no object may be left.
 */
#include <gmock/gmock.h>

#include "platform/CountingFilter.h"
#include "platform/Module.h"
#include "platform/PosPassThru.h"
#include "support/Bytes.h"
#include "support/TestGraph.h"

namespace {

using namespace Support;

const Bytes kSample = {1, 2, 3};

CMediaType VideoType() {
  CMediaType type(MEDIATYPE_Video, MakeSubtype("H263"));
  type.SetFormat(FORMAT_None, Bytes{9, 8, 7});
  return type;
}

// Every object holds the module's lock, so a reference that was left behind shows there.
class BaseFilter : public testing::Test {
 protected:
  void TearDown() override {
    m_graph.reset();
    m_pFilter.Reset();
    EXPECT_FALSE(IsModuleLocked());
  }

  CComPtr<CountingFilter> m_pFilter = new CountingFilter;
  CountingFilter::Pin& m_pin = m_pFilter->m_pin;
  std::optional<TestGraph> m_graph{m_pFilter.Get()};
  TestSource& m_source = m_graph->AddSource(VideoType());
};

TEST_F(BaseFilter, StreamsInTheSystemsGraphAndReportsTheEndOnceItRuns) {
  ASSERT_EQ(m_graph->Connect(m_source), S_OK);
  CMediaType agreed;
  ASSERT_EQ(m_pin.ConnectionMediaType(&agreed), S_OK);
  EXPECT_THAT(ToBytes(agreed.Format()), testing::ElementsAre(9, 8, 7));
  m_graph->ReportEveryCompletion();

  ASSERT_HRESULT_SUCCEEDED(m_graph->Control().Pause());
  EXPECT_EQ(m_source.Deliver(kSample), S_OK);
  EXPECT_EQ(m_pin.EndOfStream(), S_OK);
  EXPECT_EQ(m_graph->TakeCompletions(), 0);

  ASSERT_HRESULT_SUCCEEDED(m_graph->Control().Run());
  m_pin.EndOfStream();
  // The end arrived once while paused and once more while running, and together they make a single
  // completion.
  EXPECT_EQ(m_graph->TakeCompletions(), 1);
  EXPECT_EQ(m_pin.Disconnect(), VFW_E_NOT_STOPPED);

  ASSERT_EQ(m_graph->Control().Stop(), S_OK);
  EXPECT_EQ(m_graph->Disconnect(m_source), S_OK);
  EXPECT_EQ(m_pin.m_nSamples, 1);
  EXPECT_EQ(m_pin.m_nBreaks, 1);
}

TEST_F(BaseFilter, RefusesSamplesWhileFlushingOrStoppedOrOfAnotherType) {
  ASSERT_EQ(m_graph->Connect(m_source), S_OK);
  ASSERT_HRESULT_SUCCEEDED(m_graph->Control().Run());
  const CComPtr<IMediaSample> pSample = m_source.MakeSample(kSample);

  m_pin.BeginFlush();
  EXPECT_EQ(m_source.Deliver(pSample), S_FALSE);
  m_pin.EndFlush();
  EXPECT_EQ(m_source.Deliver(pSample), S_OK);

  CMediaType audio(MEDIATYPE_Audio, MEDIASUBTYPE_PCM);
  pSample->SetMediaType(&audio);
  EXPECT_EQ(m_source.Deliver(pSample), VFW_E_INVALIDMEDIATYPE);

  m_graph->Control().Stop();
  // The sample still carries the refused audio type, so this code shows that the state is checked
  // before the type.
  EXPECT_EQ(m_source.Deliver(pSample), VFW_E_WRONG_STATE);
}

TEST_F(BaseFilter, LeavesNothingOfAFailedConnection) {
  TestSource& audio = m_graph->AddSource(CMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM));
  EXPECT_EQ(m_graph->Connect(audio), VFW_E_TYPE_NOT_ACCEPTED);

  m_pin.m_hrComplete = E_ACCESSDENIED;
  EXPECT_EQ(m_graph->Connect(m_source), E_ACCESSDENIED);
  // The refused type above ended before CompleteConnect and so broke nothing; only the failure in
  // CompleteConnect is undone by BreakConnect.
  EXPECT_EQ(m_pin.m_nBreaks, 1);

  m_pin.m_hrComplete = S_OK;
  EXPECT_EQ(m_graph->Connect(m_source), S_OK);
  EXPECT_EQ(m_pin.ReceiveConnection(&audio.Pin(), &audio.Pin().GetPreferredTypes()[0]),
            VFW_E_ALREADY_CONNECTED);
}

TEST_F(BaseFilter, EnumeratesPinsAndTypesAndNoticesAChange) {
  CComPtr<IEnumPins> pPins;
  CComPtr<IEnumPins> pClone;
  CComPtr<IPin> pPin;
  CComPtr<IPin> pFound;
  ASSERT_EQ(m_pFilter->EnumPins(&pPins), S_OK);
  ASSERT_EQ(pPins->Next(1, &pPin, nullptr), S_OK);
  ASSERT_EQ(m_pFilter->FindPin(L"In", &pFound), S_OK);
  EXPECT_EQ(pPin.Get(), pFound.Get());
  ASSERT_EQ(pPins->Clone(&pClone), S_OK);
  // A clone starts where the original stands, here already past the only pin.
  EXPECT_EQ(pClone->Next(1, &pPin, nullptr), S_FALSE);

  m_pFilter->IncrementPinVersion();
  // The enumerator stays out of step with the changed pins until Reset.
  EXPECT_EQ(pPins->Next(1, &pPin, nullptr), VFW_E_ENUM_OUT_OF_SYNC);
  pPins->Reset();
  // There is only one pin to skip, and the failed skip leaves the position as it was, so Next
  // still finds that pin.
  EXPECT_EQ(pPins->Skip(2), S_FALSE);
  EXPECT_EQ(pPins->Next(1, &pPin, nullptr), S_OK);

  CComPtr<IEnumMediaTypes> pTypes;
  AM_MEDIA_TYPE* types[2] = {};
  ULONG ulFetched = 0;
  ASSERT_EQ(m_source.Pin().EnumMediaTypes(&pTypes), S_OK);
  EXPECT_EQ(pTypes->Next(2, types, &ulFetched), S_FALSE);
  ASSERT_EQ(ulFetched, 1u);
  // The first four characters of the subtype, H263, are 0x48, 0x32, 0x36 and 0x33, which read as a
  // little-endian number give 0x33363248.
  EXPECT_EQ(CMediaType::Adopt(types[0]).subtype.Data1, 0x33363248u);
}

TEST_F(BaseFilter, AnAggregatedPassThroughSharesTheFiltersIdentity) {
  HRESULT hr = E_FAIL;
  const CPosPassThru passThru(m_pFilter->GetOwner(), &hr, &m_pin);
  ASSERT_EQ(hr, S_OK);
  for (const IID& iid : {IID_IMediaSeeking, IID_IMediaPosition}) {
    // References to the offered interface count on the filter, not on passThru, so they have to be
    // released before passThru goes out of scope.
    CComPtr<IUnknown> pOffered;
    ASSERT_EQ(passThru.NonDelegatingQueryInterface(iid, reinterpret_cast<void**>(&pOffered)), S_OK);
    EXPECT_EQ(Query<IUnknown>(pOffered).Get(), m_pFilter->GetOwner());
  }
}

}  // namespace
