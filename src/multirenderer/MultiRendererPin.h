#pragma once

#include <memory>

#include "platform/RenderedInputPin.h"
#include "wintools/Events.h"

class CMultiRendererPin;

// What a pin needs of its renderer.
class IMultiPinOwner {
 public:
  virtual HRESULT CheckMediaType(const CMediaType* pType) = 0;
  virtual HRESULT OnPinConnected(CMultiRendererPin* pPin) = 0;
  virtual void OnPinDisconnected(CMultiRendererPin* pPin) = 0;
  virtual HRESULT Receive(IMediaSample* pSample, CMultiRendererPin* pPin) = 0;
  virtual HRESULT EndOfStream(CMultiRendererPin* pPin) = 0;
  virtual HRESULT ResetEndOfStream() = 0;
  virtual HRESULT BeginFlush(CMultiRendererPin* pPin) = 0;
  virtual HRESULT EndFlush() = 0;

 protected:
  ~IMultiPinOwner() = default;
};

// One input of a CMultiRenderer, to which it hands all that arrives. The pin counts its own
// references, so that it can outlive its place in the renderer's list. Each of them but the
// list's also counts on the renderer, which therefore outlives every client of its pins.
class CMultiRendererPin final : public CRenderedInputPin {
 public:
  // How the sample that is in Receive stands with the clock. The renderer lock guards it.
  struct RenderState {
    // Set by the clock when the sample is due, and by the renderer when its state has changed.
    WinTools::syncObjects::CEventObj event{WinTools::syncObjects::EventReset::kAuto};
    // Cleared to drop the sample. Unlike a signal, this cannot be missed by a thread that wakes
    // only after the flush or the stop is over.
    bool bHoldsSample = false;
    // The pending advice, and the clock that has it.
    DWORD_PTR adviseCookie = 0;
    CComPtr<IReferenceClock> pClock;
  };

  struct ListReleaser {
    void operator()(CMultiRendererPin* pPin) const { pPin->CUnknown::NonDelegatingRelease(); }
  };
  using ListReference = std::unique_ptr<CMultiRendererPin, ListReleaser>;

  // `pFilter` and `pOwner` are the same renderer, and `pLock` is its lock.
  static ListReference Create(CBaseFilter* pFilter, IMultiPinOwner* pOwner, CCritSec* pLock,
                              std::wstring name);

  ULONG NonDelegatingAddRef() override;
  ULONG NonDelegatingRelease() override;

  // IPin
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  // IMemInputPin
  STDMETHODIMP Receive(IMediaSample* pSample) override;

  HRESULT CheckMediaType(const CMediaType* pType) override;
  HRESULT SetMediaType(const CMediaType* pType) override;

  RenderState& GetRenderState() { return m_renderState; }

  // Tells a derived renderer where this pin's samples belong.
  void SetTag(DWORD_PTR tag) { m_tag = tag; }
  DWORD_PTR GetTag() const { return m_tag; }

 private:
  CMultiRendererPin(CBaseFilter* pFilter, IMultiPinOwner* pOwner, CCritSec* pLock,
                    std::wstring name);

  HRESULT CompleteConnect(IPin* pPeer) override;

  IMultiPinOwner* const m_pRenderer;
  RenderState m_renderState;
  std::atomic<DWORD_PTR> m_tag = 0;
  // IsConnected is true earlier than this, from before the connection's type is set.
  bool m_bConnectionComplete = false;
};
