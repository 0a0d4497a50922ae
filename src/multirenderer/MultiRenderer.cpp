#include "multirenderer/MultiRenderer.h"

#include <algorithm>

#include "logging/Logging.h"
#include "platform/ReferenceTime.h"
#include "platform/Result.h"
#include "wintools/MessageWait.h"

namespace {

constexpr UINT kTimerPeriodMs = 1;

// A running filter gives up on a time stamp, and renders the sample, after this many waits.
constexpr int kMaxRenderWaits = 5;
constexpr DWORD kRenderWaitMs = 10'000;

// An end that is nearer than this is not worth a timer.
constexpr LONGLONG kMinEndDelayMs = 50;
// The system refuses long timers; a later end is waited for in stages.
constexpr LONGLONG kMaxEndDelayMs = 60'000;

}  // namespace

CMultiRenderer::CMultiRenderer(IUnknown* pOuter, REFCLSID clsid, DWORD dwInitialPins)
    : CBaseFilter(pOuter, &m_rendererLock, clsid) {
  m_readyEvent.Set();
  for (DWORD i = 0; i < dwInitialPins; ++i) LOG_IF_FAILED(AddPin());
}

CMultiRenderer::~CMultiRenderer() { CMultiRenderer::StopStreaming(); }

HRESULT CMultiRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition) {
    return GetMediaPositionInterface(riid, ppv);
  }
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CMultiRenderer::GetPinCount() {
  const CAutoLock lock(&m_rendererLock);
  return std::max(1, static_cast<int>(m_pins.size()));
}

CMultiRendererPin* CMultiRenderer::GetPin(int nIndex) {
  const CAutoLock lock(&m_rendererLock);
  if (m_pins.empty()) LOG_IF_FAILED(AddPin());
  return nIndex >= 0 && nIndex < std::ssize(m_pins) ? m_pins[nIndex].get() : nullptr;
}

DWORD_PTR CMultiRenderer::GetPinTag(int nIndex) {
  const CAutoLock lock(&m_rendererLock);
  const CMultiRendererPin* pPin = GetPin(nIndex);
  return pPin ? pPin->GetTag() : 0;
}

HRESULT CMultiRenderer::AddPin(CMultiRendererPin** ppPin) {
  const CAutoLock lock(&m_rendererLock);
  return CatchAll([&] {
    m_pins.push_back(CMultiRendererPin::Create(this, this, &m_rendererLock, MakePinName()));
    // The enumerators have counted the first pin all along.
    if (m_pins.size() > 1) IncrementPinVersion();
    if (ppPin) *ppPin = m_pins.back().get();
    return S_OK;
  });
}

// A name is also the pin's id, and after a removal another pin may have the one that is next.
std::wstring CMultiRenderer::MakePinName() const {
  for (std::size_t number = m_pins.size();; ++number) {
    const std::wstring name = L"Input" + std::to_wstring(number);
    if (std::ranges::find(m_pins, name, &CBasePin::GetName) == m_pins.end()) return name;
  }
}

HRESULT CMultiRenderer::RemovePin(CMultiRendererPin* pPin) {
  const CAutoLock lock(&m_rendererLock);
  if (!HasPin(pPin)) return S_FALSE;

  // A pin that is still connected will hear of no further change of state.
  pPin->Inactive();
  DropSample(pPin->GetRenderState());
  if (m_pSeek) RETURN_IF_FAILED(m_pSeek->RemoveInput(pPin));

  std::erase_if(m_pins, [&](const auto& pListed) { return pListed.get() == pPin; });
  IncrementPinVersion();
  return S_OK;
}

bool CMultiRenderer::HasPin(const CMultiRendererPin* pPin) const {
  return std::ranges::any_of(m_pins, [&](const auto& pListed) { return pListed.get() == pPin; });
}

bool CMultiRenderer::IsAnyPinConnected() const {
  return std::ranges::any_of(m_pins, &CBasePin::IsConnected);
}

bool CMultiRenderer::IsAnySampleHeld() const {
  return std::ranges::any_of(m_pins,
                             [](const auto& pPin) { return pPin->GetRenderState().bHoldsSample; });
}

HRESULT CMultiRenderer::OnPinConnected(CMultiRendererPin* pPin) {
  const CAutoLock lock(&m_rendererLock);
  if (!HasPin(pPin)) return E_FAIL;
  return m_pSeek ? m_pSeek->AddInput(pPin) : S_OK;
}

void CMultiRenderer::OnPinDisconnected(CMultiRendererPin* pPin) {
  const CAutoLock lock(&m_rendererLock);
  if (m_pSeek) LOG_IF_FAILED(m_pSeek->RemoveInput(pPin));
}

HRESULT CMultiRenderer::GetMediaPositionInterface(REFIID riid, void** ppv) {
  const CAutoLock lock(&m_rendererLock);
  if (!m_pSeek) {
    const CComPtr<CMultiSeek> pSeek = new CMultiSeek;
    for (const auto& pPin : m_pins) {
      if (pPin->IsConnected()) LOG_AND_RETURN_IF_FAILED(pSeek->AddInput(pPin.get()));
    }
    m_pSeek = pSeek;
  }
  return m_pSeek->NonDelegatingQueryInterface(riid, ppv);
}

CComPtr<CMultiSeek> CMultiRenderer::GetSeek() {
  const CAutoLock lock(&m_rendererLock);
  return m_pSeek;
}

STDMETHODIMP CMultiRenderer::Stop() {
  const CAutoLock lock(&m_rendererLock);
  if (m_state == State_Stopped) return S_OK;

  LOG_IF_FAILED(CBaseFilter::Stop());
  for (const auto& pPin : m_pins) DropSample(pPin->GetRenderState());
  m_readyEvent.Set();
  return CatchAll([&] {
    StopStreaming();
    ResetEndOfStream();
    return S_OK;
  });
}

STDMETHODIMP CMultiRenderer::Pause() {
  const CAutoLock lock(&m_rendererLock);
  const FILTER_STATE oldState = m_state;
  if (oldState == State_Paused) return CompleteStateChange(oldState);

  LOG_AND_RETURN_IF_FAILED(CBaseFilter::Pause());
  CommitAllocators();
  // The next run has another start time, against which all of these are set anew.
  for (const auto& pPin : m_pins) CancelNotification(pPin->GetRenderState());
  m_endTimer.Cancel();
  return CatchAll([&] {
    StopStreaming();
    return CompleteStateChange(oldState);
  });
}

HRESULT CMultiRenderer::CompleteStateChange(FILTER_STATE oldState) {
  if (oldState == State_Stopped && IsAnyPinConnected()) {
    m_readyEvent.Reset();
    return S_FALSE;
  }
  m_readyEvent.Set();
  return S_OK;
}

STDMETHODIMP CMultiRenderer::Run(REFERENCE_TIME start) {
  return CatchAll([&] {
    const HRESULT hr = EnterRunningState(start);
    if (SUCCEEDED(hr)) SendEndOfStream();
    return hr;
  });
}

HRESULT CMultiRenderer::EnterRunningState(REFERENCE_TIME start) {
  const CAutoLock lock(&m_rendererLock);
  if (m_state == State_Running) return S_OK;

  LOG_AND_RETURN_IF_FAILED(CBaseFilter::Run(start));
  m_readyEvent.Set();
  if (!IsAnyPinConnected()) {
    NotifyComplete();
    return S_OK;
  }

  CommitAllocators();
  // The graph counts the renderers' reports anew at every run.
  if (m_end == StreamEnd::kReported) m_end = StreamEnd::kReached;
  m_endTimer.Cancel();
  for (const auto& pPin : m_pins) pPin->GetRenderState().event.Set();
  return StartStreaming();
}

STDMETHODIMP CMultiRenderer::GetState(DWORD dwTimeout, FILTER_STATE* pState) {
  if (!pState) return E_POINTER;
  // A renderer's window may belong to the waiting thread, and the change of state may depend on a
  // message that another thread sends to it.
  const bool bReady =
      m_readyEvent.Wait(0) || WinTools::WaitDispatchingMessages(m_readyEvent.Get(), dwTimeout);
  *pState = m_state;
  return bReady ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

void CMultiRenderer::CommitAllocators() {
  for (const auto& pPin : m_pins) {
    if (IMemAllocator* pAllocator = pPin->PeekAllocator()) LOG_IF_FAILED(pAllocator->Commit());
  }
}

HRESULT CMultiRenderer::StartStreaming() {
  const CAutoLock lock(&m_rendererLock);
  if (!std::exchange(m_bStreaming, true)) timeBeginPeriod(kTimerPeriodMs);
  return S_OK;
}

HRESULT CMultiRenderer::StopStreaming() {
  const CAutoLock lock(&m_rendererLock);
  if (std::exchange(m_bStreaming, false)) timeEndPeriod(kTimerPeriodMs);
  return S_OK;
}

HRESULT CMultiRenderer::Receive(IMediaSample* pSample, CMultiRendererPin* pPin) {
  const HRESULT hr = PrepareReceive(pSample, *pPin);
  if (hr == VFW_E_SAMPLE_REJECTED) return S_OK;
  RETURN_IF_FAILED(hr);

  if (SUCCEEDED(WaitForRenderTime(pSample, pPin->GetRenderState()))) {
    LOG_IF_FAILED(DoRenderSample(pSample, pPin->GetTag()));
    SendEndOfStream();
  }
  return S_OK;
}

// All under the lock, so that a flush or a stop either refuses the sample or finds it held.
HRESULT CMultiRenderer::PrepareReceive(IMediaSample* pSample, CMultiRendererPin& pin) {
  const CAutoLock lock(&m_rendererLock);
  if (m_end != StreamEnd::kNotReached) return VFW_E_SAMPLE_REJECTED;
  if (pin.CBaseInputPin::Receive(pSample) != S_OK) return E_FAIL;

  if (AM_MEDIA_TYPE* pType = nullptr; pSample->GetMediaType(&pType) == S_OK) {
    const CMediaType type = CMediaType::Adopt(pType);
    LOG_AND_RETURN_IF_FAILED(pin.SetMediaType(&type));
  }
  if (m_pSeek) m_pSeek->RegisterMediaTime(pSample);

  if (REFERENCE_TIME start, end; SUCCEEDED(pSample->GetTime(&start, &end))) {
    if (end < start) return VFW_E_SAMPLE_REJECTED;
    m_llSignalTime = end;
  }
  pin.GetRenderState().bHoldsSample = true;
  if (m_state == State_Paused) m_readyEvent.Set();
  return S_OK;
}

// A failure means that the sample is to be dropped.
HRESULT CMultiRenderer::WaitForRenderTime(IMediaSample* pSample, RenderState& state) {
  int nTimeouts = 0;
  for (bool bSignalled = false;; bSignalled = state.event.Wait(kRenderWaitMs)) {
    const CAutoLock lock(&m_rendererLock);
    if (!state.bHoldsSample) return VFW_E_STATE_CHANGED;
    if (!m_bStreaming) continue;

    // Every change of state cancels the advice, so a signal that finds one is the clock's.
    HRESULT hr = S_FALSE;
    if (!state.adviseCookie) {
      nTimeouts = 0;
      hr = ScheduleSample(pSample, state);
    } else if (bSignalled || m_end != StreamEnd::kNotReached || ++nTimeouts == kMaxRenderWaits) {
      hr = S_OK;
    }
    if (hr != S_FALSE) {
      CancelNotification(state);
      state.bHoldsSample = false;
      return hr;
    }
  }
}

// S_OK when the sample is due now, S_FALSE when the clock will say so.
HRESULT CMultiRenderer::ScheduleSample(IMediaSample* pSample, RenderState& state) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  if (const HRESULT hr = GetSampleTimes(pSample, &start, &end); hr == S_OK || FAILED(hr)) return hr;

  state.event.Reset();
  const auto hEvent = reinterpret_cast<HEVENT>(state.event.Get());
  LOG_AND_RETURN_IF_FAILED(m_pClock->AdviseTime(m_llStartTime, start, hEvent, &state.adviseCookie));
  state.pClock = m_pClock;
  return S_FALSE;
}

HRESULT CMultiRenderer::GetSampleTimes(IMediaSample* pSample, REFERENCE_TIME* pStart,
                                       REFERENCE_TIME* pEnd) {
  if (FAILED(pSample->GetTime(pStart, pEnd)) || !m_pClock) return S_OK;
  return ShouldDrawSampleNow(pSample, pStart, pEnd);
}

HRESULT CMultiRenderer::ShouldDrawSampleNow(IMediaSample*, REFERENCE_TIME*, REFERENCE_TIME*) {
  return S_FALSE;
}

// S_FALSE when no advice was pending.
HRESULT CMultiRenderer::CancelNotification(RenderState& state) {
  const CComPtr<IReferenceClock> pClock = std::move(state.pClock);
  if (!pClock) return S_FALSE;
  pClock->Unadvise(std::exchange(state.adviseCookie, 0));
  return S_OK;
}

void CMultiRenderer::DropSample(RenderState& state) {
  CancelNotification(state);
  if (std::exchange(state.bHoldsSample, false)) state.event.Set();
}

HRESULT CMultiRenderer::ReleaseSample(IMediaSample* pSample) {
  if (pSample) pSample->Release();
  return S_OK;
}

// The other pins keep their samples. A seek flushes the inputs one after another, and what the
// earlier ones hold by then is the start of the new stream.
HRESULT CMultiRenderer::BeginFlush(CMultiRendererPin* pPin) {
  const CAutoLock lock(&m_rendererLock);
  DropSample(pPin->GetRenderState());
  if (m_state == State_Paused && !IsAnySampleHeld()) m_readyEvent.Reset();
  return S_OK;
}

HRESULT CMultiRenderer::EndFlush() {
  const CAutoLock lock(&m_rendererLock);
  return m_pSeek ? m_pSeek->ResetMediaTime() : S_OK;
}

HRESULT CMultiRenderer::EndOfStream(CMultiRendererPin* pPin) {
  {
    // Checked under the lock, or the end of a flushed stream could end the one that follows.
    const CAutoLock lock(&m_rendererLock);
    if (const HRESULT hr = pPin->CheckStreaming(); hr != S_OK) return hr;
    if (m_end == StreamEnd::kNotReached) m_end = StreamEnd::kReached;
    m_readyEvent.Set();
  }
  return SendEndOfStream();
}

HRESULT CMultiRenderer::ResetEndOfStream() {
  const CAutoLock lock(&m_rendererLock);
  m_end = StreamEnd::kNotReached;
  m_llSignalTime = 0;
  m_endTimer.Cancel();
  return S_OK;
}

HRESULT CMultiRenderer::SendEndOfStream() { return CheckEndIsDue() ? NotifyEndOfStream() : S_OK; }

// For an end that is still to come, this sets the timer.
bool CMultiRenderer::CheckEndIsDue() {
  const CAutoLock lock(&m_rendererLock);
  if (m_end != StreamEnd::kReached || m_endTimer.IsPending()) return false;

  REFERENCE_TIME now = 0;
  if (!m_pClock || FAILED(m_pClock->GetTime(&now))) return true;
  const LONGLONG llDelayMs =
      m_llSignalTime / kUnitsPerMillisecond - (now - m_llStartTime) / kUnitsPerMillisecond;
  if (llDelayMs < kMinEndDelayMs) return true;

  // The timer holds a reference, so that it never fires into a renderer that has gone.
  return !m_endTimer.Start(static_cast<UINT>(std::min(llDelayMs, kMaxEndDelayMs)),
                           [pThis = CComPtr(this)] { pThis->SendEndOfStream(); });
}

HRESULT CMultiRenderer::NotifyEndOfStream() {
  if (const CComPtr<CMultiSeek> pSeek = GetSeek()) pSeek->EOS();

  // A flush, a change of state or another thread's report may have come in between.
  const CAutoLock lock(&m_rendererLock);
  if (m_bStreaming && CheckEndIsDue()) {
    m_end = StreamEnd::kReported;
    NotifyComplete();
  }
  return S_OK;
}
