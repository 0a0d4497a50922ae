/*
 * A filter with a single input pin for video of any subtype, through which tests observe the base
 * classes. Its counters record accepted samples and broken connections, and m_hrComplete lets a
 * test make a connection fail at its last step.
 */
#pragma once

#include "platform/RenderedInputPin.h"

// The smallest renderer that the base classes allow: it takes video and counts its samples.
class CountingFilter : public CBaseFilter {
 public:
  static constexpr CLSID kClsid = {
      0x6f0b7a51, 0x32c4, 0x4d1e, {0x9b, 0x55, 0x1c, 0x83, 0xe0, 0x47, 0xa9, 0x2d}};

  explicit CountingFilter(IUnknown* pOuter = nullptr) : CBaseFilter(pOuter, &m_lock, kClsid) {}

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int nIndex) override { return nIndex == 0 ? &m_pin : nullptr; }
  using CBaseFilter::IncrementPinVersion;

  class Pin : public CRenderedInputPin {
   public:
    using CRenderedInputPin::CRenderedInputPin;

    HRESULT CheckMediaType(const CMediaType* pType) override {
      return pType->majortype == MEDIATYPE_Video ? S_OK : S_FALSE;
    }
    HRESULT CompleteConnect(IPin*) override { return m_hrComplete; }
    HRESULT BreakConnect() override {
      ++m_nBreaks;
      return S_OK;
    }
    STDMETHODIMP Receive(IMediaSample* pSample) override {
      const HRESULT hr = CRenderedInputPin::Receive(pSample);
      // S_FALSE, the answer during a flush, is a success code too but does not count.
      if (hr == S_OK) ++m_nSamples;
      return hr;
    }

    HRESULT m_hrComplete = S_OK;
    int m_nBreaks = 0;
    int m_nSamples = 0;
  };

  // The constructor passes this address to CBaseFilter before the lock is constructed, so the base
  // must not enter it that early.
  CCritSec m_lock;
  Pin m_pin{this, &m_lock, L"In"};
};
