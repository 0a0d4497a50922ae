/*
 * Answers seeking and position calls on behalf of a set of inputs. AddInput and RemoveInput build
 * a new set, work out its common time formats and swap it in. A call takes a shared pointer to the
 * set it finds and works on that without m_lock, so the set stays whole and its pins alive until
 * the call returns. Commands run under m_commandLock, simple questions go through AskFirstInput,
 * and capabilities, formats, available range, preroll and the ability to seek are combined over
 * the inputs. The times of the last accepted sample are kept apart from the set.
 */
#include "multirenderer/MultiSeek.h"

#include <algorithm>

#include "platform/Result.h"

namespace {

// In the order of preference.
const GUID* const kTimeFormats[] = {&TIME_FORMAT_FRAME, &TIME_FORMAT_SAMPLE, &TIME_FORMAT_FIELD,
                                    &TIME_FORMAT_BYTE, &TIME_FORMAT_MEDIA_TIME};

// For the arguments that a caller may leave out.
void Store(LONGLONG* pTarget, LONGLONG llValue) {
  if (pTarget) *pTarget = llValue;
}

}  // namespace

HRESULT CMultiSeek::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IMediaSeeking>(this, riid, ppv)) return S_OK;
  return CMediaPosition::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CMultiSeek::AddInput(IPin* pPin) {
  HRESULT hr = S_OK;
  // Made before the set is touched, so a failure here leaves the inputs as they were.
  const CRendererPosPassThru passThru(&hr, pPin);
  RETURN_IF_FAILED(hr);
  return CatchAll([&] {
    // Copying, changing and swapping are not one locked step. Two changes at once could each start
    // from the same set, and the later swap would lose the other's pin; that is why the renderer
    // must make them one at a time.
    std::vector<Input> inputs = GetInputs()->inputs;
    inputs.push_back({pPin, passThru});
    SetInputs(std::move(inputs));
    return S_OK;
  });
}

HRESULT CMultiSeek::RemoveInput(IPin* pPin) {
  return CatchAll([&] {
    std::vector<Input> inputs = GetInputs()->inputs;
    // A pin that was not in the set is no error: an equal set replaces the old one.
    std::erase_if(inputs, [&](const Input& input) { return input.pPin == pPin; });
    SetInputs(std::move(inputs));
    return S_OK;
  });
}

std::shared_ptr<const CMultiSeek::InputSet> CMultiSeek::GetInputs() {
  const CAutoLock lock(&m_lock);
  return m_pInputs;
}

void CMultiSeek::SetInputs(std::vector<Input> inputs) {
  InputSet set{std::move(inputs), {}};
  // Asks the inputs, which is a call upstream, and so comes before the lock is taken.
  RebuildFormats(set);
  auto pSet = std::make_shared<const InputSet>(std::move(set));

  // The old set lets go of its pins after the lock has been released.
  const CAutoLock lock(&m_lock);
  m_pInputs.swap(pSet);
}

void CMultiSeek::RebuildFormats(InputSet& set) {
  set.formats.clear();
  for (const GUID* pFormat : kTimeFormats) {
    const auto supports = [&](IMediaSeeking* pInput) {
      return pInput->IsFormatSupported(pFormat) == S_OK;
    };
    // Inputs that support frame, sample and media time, and sample and media time, leave sample
    // and media time, with sample preferred. With no inputs all_of is true and every format is
    // listed, which is why QueryPreferredFormat checks the inputs too.
    if (std::ranges::all_of(set.inputs, supports)) set.formats.push_back(*pFormat);
  }
}

// Stops at the first failure.
template <class Interface, class Action>
HRESULT CMultiSeek::ForEachInput(Action action) {
  // This pointer keeps the set alive during the calls, even if a pin is removed meanwhile. Success
  // codes such as S_FALSE from an input are not passed on.
  const auto pSet = GetInputs();
  for (Interface* pInput : pSet->inputs) RETURN_IF_FAILED(action(*pInput));
  return S_OK;
}

template <class Interface, class Value>
HRESULT CMultiSeek::TellEveryInput(HRESULT (Interface::*pMethod)(Value), Value value) {
  // Without this, two SetRate calls could reach two inputs in opposite orders and leave them at
  // different rates. When an input fails, those before it keep the new value.
  const CAutoLock lock(&m_commandLock);
  return ForEachInput<Interface>([&](Interface& input) { return (input.*pMethod)(value); });
}

template <class Interface, class Value>
HRESULT CMultiSeek::AskFirstInput(HRESULT (Interface::*pMethod)(Value*), Value* pValue,
                                  HRESULT hrNoInput, Value initial) {
  // The result is set before any input is asked, so it is defined even when there is none. Each
  // caller picks the answer for that case: GetDuration gives 0 with S_OK, GetStopPosition 0 with
  // S_FALSE, and GetRate 1.0 with S_OK.
  if (!pValue) return E_POINTER;
  *pValue = initial;
  const auto pSet = GetInputs();
  if (pSet->inputs.empty()) return hrNoInput;
  Interface* pFirst = pSet->inputs.front();
  return (pFirst->*pMethod)(pValue);
}

HRESULT CMultiSeek::RegisterMediaTime(IMediaSample* pSample) {
  LONGLONG llStart = 0;
  LONGLONG llStop = 0;
  const HRESULT hr = pSample->GetTime(&llStart, &llStop);
  // A sample without times leaves those of the one before it in place.
  if (SUCCEEDED(hr)) RegisterMediaTime(llStart, llStop);
  return hr;
}

HRESULT CMultiSeek::RegisterMediaTime(LONGLONG llStart, LONGLONG llStop) {
  const CAutoLock lock(&m_lock);
  m_mediaTimes = {llStart, llStop};
  return S_OK;
}

std::optional<CMultiSeek::MediaTimes> CMultiSeek::GetMediaTimes() {
  const CAutoLock lock(&m_lock);
  return m_mediaTimes;
}

HRESULT CMultiSeek::GetMediaTime(LONGLONG* pStart, LONGLONG* pStop) {
  const std::optional<MediaTimes> times = GetMediaTimes();
  if (!times) return E_FAIL;
  // A null target format stands for the current one. The first input does the conversion, so this
  // also fails when no input is left.
  const HRESULT hr = ConvertTimeFormat(pStart, nullptr, times->llStart, &TIME_FORMAT_MEDIA_TIME);
  if (FAILED(hr) || !pStop) return hr;
  return ConvertTimeFormat(pStop, nullptr, times->llStop, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT CMultiSeek::ResetMediaTime() {
  const CAutoLock lock(&m_lock);
  m_mediaTimes.reset();
  return S_OK;
}

HRESULT CMultiSeek::EOS() {
  // Checked first, so that an end with no times registered fails without a call upstream.
  if (!GetMediaTimes()) return E_FAIL;
  LONGLONG llStop = 0;
  const HRESULT hr = GetStopPosition(&llStop);

  // A flush may have reset the times in the meantime.
  const CAutoLock lock(&m_lock);
  if (SUCCEEDED(hr) && m_mediaTimes) m_mediaTimes = {llStop, llStop};
  return hr;
}

STDMETHODIMP CMultiSeek::GetCapabilities(DWORD* pdwCapabilities) {
  if (!pdwCapabilities) return E_POINTER;
  *pdwCapabilities = MAXDWORD;
  // Starts from all bits and keeps the common ones: 0x7 and 0x5 give 0x5. With no inputs all bits
  // stay set.
  return ForEachInput<IMediaSeeking>([&](IMediaSeeking& input) {
    DWORD dwOwn = 0;
    RETURN_IF_FAILED(input.GetCapabilities(&dwOwn));
    *pdwCapabilities &= dwOwn;
    return S_OK;
  });
}

STDMETHODIMP CMultiSeek::CheckCapabilities(DWORD* pdwCapabilities) {
  if (!pdwCapabilities) return E_POINTER;
  DWORD dwCommon = 0;
  RETURN_IF_FAILED(GetCapabilities(&dwCommon));
  // Keeps the request while the caller's value is narrowed. With 0x1 in common, a request for 0x3
  // becomes 0x1 with S_FALSE, one for 0x1 gives S_OK, and one for 0x2 becomes 0 with E_FAIL.
  const DWORD dwWanted = std::exchange(*pdwCapabilities, *pdwCapabilities & dwCommon);
  if (*pdwCapabilities == 0) return E_FAIL;
  return *pdwCapabilities == dwWanted ? S_OK : S_FALSE;
}

STDMETHODIMP CMultiSeek::IsFormatSupported(const GUID* pFormat) {
  if (!pFormat) return E_POINTER;
  return std::ranges::count(GetInputs()->formats, *pFormat) != 0 ? S_OK : S_FALSE;
}

STDMETHODIMP CMultiSeek::QueryPreferredFormat(GUID* pFormat) {
  if (!pFormat) return E_POINTER;
  const auto pSet = GetInputs();
  *pFormat = pSet->inputs.empty() || pSet->formats.empty() ? GUID_NULL : pSet->formats.front();
  return S_OK;
}

// An input that cannot tell leaves the null GUID, which is TIME_FORMAT_NONE.
STDMETHODIMP CMultiSeek::GetTimeFormat(GUID* pFormat) {
  if (!pFormat) return E_POINTER;
  AskFirstInput(&IMediaSeeking::GetTimeFormat, pFormat, S_OK);
  return S_OK;
}

STDMETHODIMP CMultiSeek::IsUsingTimeFormat(const GUID* pFormat) {
  if (!pFormat) return E_POINTER;
  GUID current;
  // The result needs no check, as GetTimeFormat fills in the null GUID when there is no input.
  GetTimeFormat(&current);
  return current == *pFormat ? S_OK : S_FALSE;
}

STDMETHODIMP CMultiSeek::SetTimeFormat(const GUID* pFormat) {
  if (!pFormat) return E_POINTER;
  return TellEveryInput(&IMediaSeeking::SetTimeFormat, pFormat);
}

STDMETHODIMP CMultiSeek::GetDuration(LONGLONG* pDuration) {
  return AskFirstInput(&IMediaSeeking::GetDuration, pDuration, S_OK);
}

STDMETHODIMP CMultiSeek::GetStopPosition(LONGLONG* pStop) {
  return AskFirstInput(&IMediaSeeking::GetStopPosition, pStop, S_FALSE);
}

STDMETHODIMP CMultiSeek::GetCurrentPosition(LONGLONG* pCurrent) {
  return AskFirstInput(&IMediaSeeking::GetCurrentPosition, pCurrent, S_FALSE);
}

STDMETHODIMP CMultiSeek::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat,
                                           LONGLONG llSource, const GUID* pSourceFormat) {
  if (!pTarget) return E_POINTER;
  const auto pSet = GetInputs();
  if (pSet->inputs.empty()) return E_FAIL;
  IMediaSeeking* pFirst = pSet->inputs.front();
  return pFirst->ConvertTimeFormat(pTarget, pTargetFormat, llSource, pSourceFormat);
}

STDMETHODIMP CMultiSeek::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                      DWORD dwStopFlags) {
  // With AM_SEEKING_ReturnTime an input writes its answer over the request, which the next input
  // still needs.
  const LONGLONG llCurrent = pCurrent ? *pCurrent : 0;
  const LONGLONG llStop = pStop ? *pStop : 0;

  const CAutoLock lock(&m_commandLock);
  return ForEachInput<IMediaSeeking>([&](IMediaSeeking& input) {
    // If 1000 is asked for and the first input answers 960, the second is still asked for 1000.
    // The caller is left with the answer of the last input called.
    Store(pCurrent, llCurrent);
    Store(pStop, llStop);
    return input.SetPositions(pCurrent, dwCurrentFlags, pStop, dwStopFlags);
  });
}

STDMETHODIMP CMultiSeek::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
  Store(pCurrent, 0);
  Store(pStop, 0);
  const auto pSet = GetInputs();
  // Both positions are 0 with S_OK here, whereas GetStopPosition and GetCurrentPosition return
  // S_FALSE without inputs.
  if (pSet->inputs.empty()) return S_OK;
  IMediaSeeking* pFirst = pSet->inputs.front();
  return pFirst->GetPositions(pCurrent, pStop);
}

STDMETHODIMP CMultiSeek::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
  LONGLONG llEarliest = 0;
  // Empty until the first input has answered, since a starting value of 0 would win every min.
  std::optional<LONGLONG> latest;
  const HRESULT hr = ForEachInput<IMediaSeeking>([&](IMediaSeeking& input) {
    LONGLONG llFrom = 0;
    LONGLONG llTo = 0;
    RETURN_IF_FAILED(input.GetAvailable(&llFrom, &llTo));
    // The result is the overlap of the ranges: 0 to 100 and 20 to 80 give 20 to 80. Ranges that do
    // not meet, such as 0 to 10 and 20 to 30, give 20 to 10, with the end before the start.
    llEarliest = std::max(llEarliest, llFrom);
    latest = std::min(latest.value_or(llTo), llTo);
    return S_OK;
  });
  Store(pEarliest, llEarliest);
  // With no inputs the range is 0 to -1, which is empty.
  Store(pLatest, latest.value_or(-1));
  return hr;
}

STDMETHODIMP CMultiSeek::SetRate(double dRate) {
  return TellEveryInput(&IMediaSeeking::SetRate, dRate);
}

STDMETHODIMP CMultiSeek::GetRate(double* pdRate) {
  return AskFirstInput(&IMediaSeeking::GetRate, pdRate, S_OK, 1.0);
}

STDMETHODIMP CMultiSeek::GetPreroll(LONGLONG* pPreroll) {
  if (!pPreroll) return E_POINTER;
  *pPreroll = 0;
  return ForEachInput<IMediaSeeking>([&](IMediaSeeking& input) {
    LONGLONG llOwn = 0;
    RETURN_IF_FAILED(input.GetPreroll(&llOwn));
    *pPreroll = std::max(*pPreroll, llOwn);
    return S_OK;
  });
}

STDMETHODIMP CMultiSeek::get_Duration(REFTIME* pDuration) {
  return AskFirstInput(&IMediaPosition::get_Duration, pDuration, S_FALSE);
}

STDMETHODIMP CMultiSeek::put_CurrentPosition(REFTIME time) {
  // Takes the same command lock as SetPositions, so seeks made through the two interfaces do not
  // mix between inputs.
  return TellEveryInput(&IMediaPosition::put_CurrentPosition, time);
}

STDMETHODIMP CMultiSeek::get_CurrentPosition(REFTIME* pTime) {
  return AskFirstInput(&IMediaPosition::get_CurrentPosition, pTime, S_FALSE);
}

STDMETHODIMP CMultiSeek::get_StopTime(REFTIME* pTime) {
  return AskFirstInput(&IMediaPosition::get_StopTime, pTime, S_FALSE);
}

STDMETHODIMP CMultiSeek::put_StopTime(REFTIME time) {
  return TellEveryInput(&IMediaPosition::put_StopTime, time);
}

STDMETHODIMP CMultiSeek::get_PrerollTime(REFTIME* pTime) {
  return AskFirstInput(&IMediaPosition::get_PrerollTime, pTime, S_FALSE);
}

STDMETHODIMP CMultiSeek::put_PrerollTime(REFTIME time) {
  return TellEveryInput(&IMediaPosition::put_PrerollTime, time);
}

STDMETHODIMP CMultiSeek::put_Rate(double dRate) {
  return TellEveryInput(&IMediaPosition::put_Rate, dRate);
}

STDMETHODIMP CMultiSeek::get_Rate(double* pdRate) {
  // Without inputs this gives 0 with S_FALSE, where GetRate gives 1.0 with S_OK.
  return AskFirstInput(&IMediaPosition::get_Rate, pdRate, S_FALSE);
}

STDMETHODIMP CMultiSeek::CanSeekForward(LONG* plCanSeek) {
  return CanEveryInputSeek(&IMediaPosition::CanSeekForward, plCanSeek);
}

STDMETHODIMP CMultiSeek::CanSeekBackward(LONG* plCanSeek) {
  return CanEveryInputSeek(&IMediaPosition::CanSeekBackward, plCanSeek);
}

HRESULT CMultiSeek::CanEveryInputSeek(HRESULT (IMediaPosition::*pMethod)(LONG*), LONG* plCanSeek) {
  if (!plCanSeek) return E_POINTER;
  *plCanSeek = OAFALSE;
  // Stands when there are no inputs, together with OAFALSE.
  HRESULT hr = S_FALSE;
  const auto pSet = GetInputs();
  for (IMediaPosition* pInput : pSet->inputs) {
    hr = (pInput->*pMethod)(plCanSeek);
    // One input that cannot seek settles it for all, so the rest are not asked. The result is that
    // of the last input asked.
    if (FAILED(hr) || *plCanSeek == OAFALSE) break;
  }
  return hr;
}
