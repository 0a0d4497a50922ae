#pragma once

#include "platform/BasePin.h"

// A pin to which samples are pushed. The upstream filter's streaming thread calls Receive and
// EndOfStream; what they check can be read without the filter's lock.
class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(IBaseFilter* pFilter, CCritSec* pLock, std::wstring name);

  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPin. It is the output pin that starts a connection.
  STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  // IMemInputPin
  STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  // Only checks: S_OK when the pin is streaming and takes the type that the sample may carry.
  STDMETHODIMP Receive(IMediaSample* pSample) override;
  STDMETHODIMP ReceiveMultiple(IMediaSample** ppSamples, LONG lCount, LONG* plReceived) override;
  STDMETHODIMP ReceiveCanBlock() override { return S_OK; }

  HRESULT Inactive() override;

  // S_OK while samples are welcome, S_FALSE during a flush, VFW_E_WRONG_STATE while stopped.
  HRESULT CheckStreaming() const;
  bool IsFlushing() const { return m_bFlushing; }

  // The allocator agreed on, if any. The caller holds the filter's lock.
  IMemAllocator* PeekAllocator() const { return m_pAllocator; }

 private:
  CComPtr<IMemAllocator> m_pAllocator;
  std::atomic<bool> m_bFlushing = false;
};
