#include "filter/QLCFilter.h"

#include <algorithm>

#include "filter/StreamDescrBuilders.h"
#include "logging/Logging.h"
#include "qelcaster/ClassIds.h"
#include "wintools/Strings.h"

namespace QLC {
namespace {

HRESULT GiveText(const std::string& text, VARIANT* pValue) {
  *pValue = CComVariant(AnsiToWide(text, CP_THREAD_ACP)).Detach();
  return S_OK;
}

bool CarriesVideoOrAudio(QLCPin& pin) {
  CMediaType type;
  return pin.ConnectionMediaType(&type) == S_OK &&
         (type.majortype == MEDIATYPE_Video || type.majortype == MEDIATYPE_Audio);
}

}  // namespace

CUnknown* QLCFilter::CreateInstance(IUnknown* pOuter, HRESULT* phr) {
  std::unique_ptr<QLCFilter> pFilter(new QLCFilter(pOuter));
  *phr = pFilter->Init();
  return SUCCEEDED(*phr) ? pFilter.release() : nullptr;
}

QLCFilter::QLCFilter(IUnknown* pOuter)
    : CBaseFilter(pOuter, &m_filterLock, CLSID_Qelcaster), MCConfigHelper(CLSID_Qelcaster) {}

// No other thread knows of the filter yet.
HRESULT QLCFilter::Init() {
  AddPin(L"Input 0");
  m_settings.ToEngineConfig();
  m_pEngine = Qelcaster::CreateEngine(m_settings.engineConfig);
  if (!m_pEngine) return E_FAIL;

  LOG_TRACE(1, "QLCFilter::Init");
  LoadSettings();
  return S_OK;
}

QLCFilter::~QLCFilter() {
  SaveSettings();
  // The engine is about to close the events that the graph clock may have been told to set.
  m_clock.SetClock(nullptr);
}

HRESULT QLCFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<ISpecifyPropertyPages>(this, riid, ppv) ||
      OfferInterface<IModuleConfig, IPersistStream, IPersist>(static_cast<IModuleConfig*>(this),
                                                              riid, ppv)) {
    return S_OK;
  }
  if (riid == IID_IMediaPosition || riid == IID_IMediaSeeking) return QueryPassThru(riid, ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT QLCFilter::QueryPassThru(REFIID riid, void** ppv) {
  const CAutoLock lock(&m_filterLock);
  if (!m_passThru) {
    HRESULT hr = S_OK;
    CPosPassThru passThru(GetOwner(), &hr, &m_activePins.front());
    RETURN_IF_FAILED(hr);
    m_passThru = std::move(passThru);
  }
  return m_passThru->NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP QLCFilter::QueryVendorInfo(LPWSTR* pszInfo) {
  return CopyToTaskMem(L"Brenlik", pszInfo);
}

STDMETHODIMP QLCFilter::GetPages(CAUUID* pPages) {
  constexpr GUID kPages[] = {CLSID_QelcasterAboutPage, CLSID_QelcasterSettingsPage,
                             CLSID_QelcasterInfoPage};
  if (!pPages) return E_POINTER;
  *pPages = {.cElems = 0, .pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(kPages)))};
  if (!pPages->pElems) return E_OUTOFMEMORY;
  std::ranges::copy(kPages, pPages->pElems);
  pPages->cElems = ARRAYSIZE(kPages);
  return S_OK;
}

int QLCFilter::GetPinCount() {
  const CAutoLock lock(&m_filterLock);
  return static_cast<int>(m_activePins.size());
}

CBasePin* QLCFilter::GetPin(int nIndex) {
  const CAutoLock lock(&m_filterLock);
  if (nIndex < 0 || nIndex >= GetPinCount()) return nullptr;
  return &*std::next(m_activePins.begin(), nIndex);
}

HRESULT QLCFilter::OnPinConnected(QLCPin* pPin) {
  CMediaType type;
  LOG_AND_RETURN_IF_FAILED(pPin->ConnectionMediaType(&type));
  std::optional<Qelcaster::QelStreamDescr> stream = DescribeStream(type);
  if (!stream) return E_FAIL;
  if (stream->dwStreamId == 0) stream->dwStreamId = MakeRandomStreamId();

  Qelcaster::IQelBaseModule* pPipe = m_pEngine->AddMediaStream(*stream);
  if (!pPipe) return E_FAIL;
  pPin->SetSink(pPipe);
  ++m_nStreams;
  ProvideFreePin();
  return S_OK;
}

HRESULT QLCFilter::OnPinDisconnected(QLCPin* pPin) {
  constexpr Qelcaster::IQelBaseModule* kNoSink = nullptr;
  Qelcaster::IQelBaseModule* pPipe = pPin->GetSink();
  if (pPipe == kNoSink) return S_OK;
  pPin->SetSink(kNoSink);
  --m_nStreams;
  // The pin that is being disconnected becomes the free one.
  RetireFreePin();
  m_pEngine->RemoveMediaStream(pPipe);
  return S_OK;
}

HRESULT QLCFilter::OnEndOfStream() {
  NotifyComplete();
  return S_OK;
}

std::optional<Qelcaster::QelStreamDescr> QLCFilter::DescribeStream(const CMediaType& type) const {
  const CAutoLock lock(GetValueLock());
  return BuildStreamDescr(type, m_settings);
}

void QLCFilter::AddPin(std::wstring name) {
  IPinOwner& owner = *this;
  m_activePins.emplace_back(this, owner, &m_filterLock, &m_receiveLock, std::move(name));
}

void QLCFilter::ProvideFreePin() {
  if (m_sparePins.empty()) {
    AddPin(L"Input" + std::to_wstring(m_activePins.size()));
  } else {
    m_activePins.splice(m_activePins.end(), m_sparePins, m_sparePins.begin());
  }
  IncrementPinVersion();
}

void QLCFilter::RetireFreePin() {
  const auto freePin = std::ranges::find(m_activePins, false, &QLCPin::IsConnected);
  if (freePin == m_activePins.end()) return;
  m_sparePins.splice(m_sparePins.end(), m_activePins, freePin);
  IncrementPinVersion();
}

STDMETHODIMP QLCFilter::Run(REFERENCE_TIME start) {
  if (!m_pEngine) return E_POINTER;
  LOG_TRACE(1, "QLCFilter::Run");
  const CAutoLock lock(&m_filterLock);
  if (const HRESULT hr = LOG_IF_FAILED(CatchAll([&] { return StartStreaming(start); }));
      FAILED(hr)) {
    // Some streams may be running. A paused filter holds its samples until it is run or stopped,
    // and leaves the engine alone, so that the status keeps the reason.
    if (m_state == State_Stopped) Stop();
    return hr;
  }
  // Left to itself, the base class would pause through this class, and so pause the engine.
  if (m_state == State_Stopped) RETURN_IF_FAILED(CBaseFilter::Pause());
  return CBaseFilter::Run(start);
}

// The engine stops before it runs. That ends the wait of a paced sample, and the source would then
// pour its next ones into stopped pipes.
HRESULT QLCFilter::StartStreaming(REFERENCE_TIME start) {
  SetAdmission(Admission::kHold);
  SetEngineClock(m_pClock, start);
  RETURN_IF_FAILED(m_pEngine->RunEngine());
  SetAdmission(Admission::kPass);
  return S_OK;
}

STDMETHODIMP QLCFilter::Pause() {
  LOG_TRACE(1, "QLCFilter::Pause");
  if (!m_pEngine) return E_POINTER;
  const CAutoLock lock(&m_filterLock);
  // A file source starts to deliver as soon as it is paused.
  if (m_state == State_Stopped) SetAdmission(Admission::kHold);
  CatchAll([&] { return m_pEngine->PauseEngine(); });
  return CBaseFilter::Pause();
}

STDMETHODIMP QLCFilter::Stop() {
  LOG_TRACE(1, "QLCFilter::Stop");
  if (!m_pEngine) return E_POINTER;
  const CAutoLock lock(&m_filterLock);
  SetAdmission(Admission::kDrop);
  CatchAll([&] { return m_pEngine->StopEngine(); });
  SetEngineClock(nullptr);
  return CBaseFilter::Stop();
}

void QLCFilter::SetEngineClock(IReferenceClock* pClock, REFERENCE_TIME start) {
  m_clock.SetClock(pClock);
  m_clock.SetStartTime(start);
  m_pEngine->SetClock(pClock ? &m_clock : nullptr);
}

void QLCFilter::SetAdmission(Admission admission) {
  for (QLCPin& pin : m_activePins) pin.SetAdmission(admission);
}

STDMETHODIMP QLCFilter::GetValue(const GUID* pId, VARIANT* pValue) {
  if (!pId || !pValue) return E_POINTER;
  // The engine would free what an uninitialised VARIANT seems to hold.
  VariantInit(pValue);
  return CatchAll([&] {
    if (*pId == QelParam::kBitrate) return m_pEngine->GetStatValue(Qelcaster::kStatBitrate, pValue);
    if (*pId == QelParam::kBufferUsage) {
      return m_pEngine->GetStatValue(Qelcaster::kStatBufferUsage, pValue);
    }
    if (*pId == QelParam::kStatus) {
      return GiveText(m_nStreams > 0 ? m_pEngine->GetInfo() : "Not connected.", pValue);
    }
    if (*pId == QelParam::kSdp) return GiveText(m_pEngine->GetSdpMessage(), pValue);
    return MCConfigHelper::GetValue(pId, pValue);
  });
}

// Without RTP, only a multiplex tells a receiver where its units begin and when they are due.
HRESULT QLCFilter::ValidateParamChange(const GUID* pId, const VARIANT* pValue) {
  const bool bRawUdp = *pId == QelParam::kTransport &&
                       ModuleConfig::ConvertVariant<int>(pValue) == QelValue::kRawUdp;
  return bRawUdp && HasElementaryStream() ? E_FAIL : S_OK;
}

bool QLCFilter::HasElementaryStream() {
  const CAutoLock lock(&m_filterLock);
  return std::ranges::any_of(m_activePins, CarriesVideoOrAudio);
}

HRESULT QLCFilter::ApplySettings() {
  m_settings.ToEngineConfig();
  const CAutoLock lock(&m_filterLock);
  return SUCCEEDED(m_pEngine->PutConfig(m_settings.engineConfig)) ? S_OK : E_FAIL;
}

}  // namespace QLC
