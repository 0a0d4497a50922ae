/*
 * Feeds a renderer with samples that the test makes itself, through a filter with a single output
 * pin. Connecting offers the pin's one type and settles on the peer's allocator, activating
 * commits that allocator, and only then can samples be made and delivered. Delivery calls the peer
 * directly on the caller's thread.
 */
#include "support/TestSource.h"

#include <algorithm>

#include "platform/Result.h"

namespace Support {

TestSourcePin::TestSourcePin(CBaseFilter* pFilter, CCritSec* pLock, CMediaType type)
    : CBasePin(pFilter, pLock, L"Output", PINDIR_OUTPUT), m_offered(std::move(type)) {}

HRESULT TestSourcePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  // Only these two interfaces are redirected, and only once a test has set the object.
  if (m_pSeeking && (riid == IID_IMediaSeeking || riid == IID_IMediaPosition)) {
    return m_pSeeking->QueryInterface(riid, ppv);
  }
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

// A pin's own side of a connection is the same whichever side has started it.
STDMETHODIMP TestSourcePin::Connect(IPin* pPeer, const AM_MEDIA_TYPE*) {
  // The requested type is ignored in favour of the pin's own.
  return ReceiveConnection(pPeer, &m_offered);
}

HRESULT TestSourcePin::CompleteConnect(IPin* pPeer) {
  // The peer must accept the type before it is asked for its allocator.
  RETURN_IF_FAILED(pPeer->ReceiveConnection(this, &m_offered));
  m_pInput = Query<IMemInputPin>(pPeer);
  RETURN_IF_FAILED(m_pInput->GetAllocator(&m_pAllocator));

  ALLOCATOR_PROPERTIES wanted = {
      .cBuffers = 2, .cbBuffer = TestSource::kMaxSampleSize, .cbAlign = 1, .cbPrefix = 0};
  ALLOCATOR_PROPERTIES granted;
  RETURN_IF_FAILED(m_pAllocator->SetProperties(&wanted, &granted));
  // FALSE says that the samples are not read-only, so the renderer may change them in place.
  return m_pInput->NotifyAllocator(m_pAllocator, FALSE);
}

HRESULT TestSourcePin::BreakConnect() {
  m_pInput.Reset();
  m_pAllocator.Reset();
  return S_OK;
}

HRESULT TestSourcePin::Active() {
  // An allocator hands out no buffers until it is committed.
  RETURN_IF_FAILED(m_pAllocator->Commit());
  return CBasePin::Active();
}

TestSource::TestSource(CMediaType type)
    : CBaseFilter(nullptr, &m_lock, CLSID_NULL), m_pin(this, &m_lock, std::move(type)) {}

CComPtr<IMediaSample> TestSource::MakeSample(std::span<const BYTE> data) {
  CComPtr<IMediaSample> pSample;
  BYTE* pBuffer = nullptr;
  // Waits while all buffers are in use. The length is set before the copy, so data too large for
  // the buffer is refused before a byte is written.
  if (FAILED(m_pin.m_pAllocator->GetBuffer(&pSample, nullptr, nullptr, 0)) ||
      FAILED(pSample->SetActualDataLength(static_cast<LONG>(data.size()))) ||
      FAILED(pSample->GetPointer(&pBuffer))) {
    return {};
  }
  std::ranges::copy(data, pBuffer);
  return pSample;
}

HRESULT TestSource::Deliver(IMediaSample* pSample) { return m_pin.m_pInput->Receive(pSample); }

HRESULT TestSource::Deliver(std::span<const BYTE> data, std::optional<REFERENCE_TIME> start,
                            REFERENCE_TIME duration) {
  const CComPtr<IMediaSample> pSample = MakeSample(data);
  // Any failure to make the sample is reported with this one code.
  if (!pSample) return VFW_E_NOT_COMMITTED;
  // A start of 100 with a duration of 10 gives 100 to 110. Without a start, both times are passed
  // as null and the sample has no time stamps.
  REFERENCE_TIME stop = start.value_or(0) + duration;
  RETURN_IF_FAILED(pSample->SetTime(start ? &*start : nullptr, start ? &stop : nullptr));
  return Deliver(pSample);
}

}  // namespace Support
