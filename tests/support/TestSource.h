#pragma once

#include <optional>
#include <span>

#include "platform/BaseFilter.h"

namespace Support {

// An output pin that offers one media type.
class TestSourcePin : public CBasePin {
 public:
  TestSourcePin(CBaseFilter* pFilter, CCritSec* pLock, CMediaType type);

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP Connect(IPin* pPeer, const AM_MEDIA_TYPE* pType) override;
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }

  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
  std::span<const CMediaType> GetPreferredTypes() const override { return {&m_offered, 1}; }
  HRESULT Active() override;

  // Answers for IMediaSeeking and IMediaPosition, if a test sets it.
  CComPtr<IUnknown> m_pSeeking;

  CComPtr<IMemInputPin> m_pInput;
  CComPtr<IMemAllocator> m_pAllocator;

 private:
  HRESULT CompleteConnect(IPin* pPeer) override;
  HRESULT BreakConnect() override;

  const CMediaType m_offered;
};

// A source filter without a thread of its own: whichever thread of the test delivers is the
// streaming thread.
class TestSource : public CBaseFilter {
 public:
  static constexpr LONG kMaxSampleSize = 1 << 20;

  explicit TestSource(CMediaType type);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int nIndex) override { return nIndex == 0 ? &m_pin : nullptr; }

  TestSourcePin& Pin() { return m_pin; }
  // For the end of the stream and for flushes.
  IPin* Peer() { return m_pin.GetConnected(); }

  // Null while the filter is stopped.
  CComPtr<IMediaSample> MakeSample(std::span<const BYTE> data);
  HRESULT Deliver(IMediaSample* pSample);
  HRESULT Deliver(std::span<const BYTE> data, std::optional<REFERENCE_TIME> start = std::nullopt,
                  REFERENCE_TIME duration = 1);

 private:
  CCritSec m_lock;
  TestSourcePin m_pin;
};

}  // namespace Support
