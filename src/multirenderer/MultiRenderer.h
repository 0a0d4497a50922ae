#pragma once

#include <vector>

#include "multirenderer/MultiRendererPin.h"
#include "multirenderer/MultiSeek.h"
#include "multirenderer/OneShotTimer.h"

// The base of a renderer with several inputs. Each pin's streaming thread waits in Receive until
// the filter runs and its sample is due; the first input to end ends them all. The renderer lock
// guards every member, and is held neither during a wait nor while a sample is rendered.
class CMultiRenderer : public CBaseFilter, protected IMultiPinOwner {
 public:
  // A pin that cannot be made is left out.
  CMultiRenderer(IUnknown* pOuter, REFCLSID clsid, DWORD dwInitialPins);
  ~CMultiRenderer() override;

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IMediaFilter. A pause from stopped is complete when a sample or an end has arrived on any pin.
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD dwTimeout, FILTER_STATE* pState) override;

  // There is always a first pin: it is made when it is asked for.
  int GetPinCount() override;
  CMultiRendererPin* GetPin(int nIndex) override;
  // 0 when there is no such pin.
  DWORD_PTR GetPinTag(int nIndex);

  // No reference is added to the pin handed out.
  HRESULT AddPin(CMultiRendererPin** ppPin = nullptr);
  // S_FALSE for a pin that is not one of this renderer's.
  HRESULT RemovePin(CMultiRendererPin* pPin);

 protected:
  // Called on the streaming thread of the pin with this tag, so for several pins at once. A call
  // that has begun may outlast this filter's Stop, until the upstream filter has stopped too.
  virtual HRESULT DoRenderSample(IMediaSample* pSample, DWORD_PTR tag) = 0;

  // S_OK renders the sample at once, S_FALSE at *pStart, and a failure drops it. Called with the
  // lock held, and again for a sample whose wait a pause has interrupted.
  virtual HRESULT ShouldDrawSampleNow(IMediaSample* pSample, REFERENCE_TIME* pStart,
                                      REFERENCE_TIME* pEnd);

  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }

  // Called with the lock held.
  HRESULT OnPinConnected(CMultiRendererPin* pPin) override;
  void OnPinDisconnected(CMultiRendererPin* pPin) override;
  virtual HRESULT StartStreaming();
  virtual HRESULT StopStreaming();
  HRESULT ResetEndOfStream() override;

  // Reports an end that has arrived, now or when its time comes. It asks upstream for the stop
  // position, so it is called without the lock.
  virtual HRESULT SendEndOfStream();

  virtual HRESULT GetMediaPositionInterface(REFIID riid, void** ppv);

  static HRESULT ReleaseSample(IMediaSample* pSample);

  CCritSec m_rendererLock;

 private:
  using RenderState = CMultiRendererPin::RenderState;

  // IMultiPinOwner
  HRESULT Receive(IMediaSample* pSample, CMultiRendererPin* pPin) final;
  HRESULT EndOfStream(CMultiRendererPin* pPin) final;
  HRESULT BeginFlush(CMultiRendererPin* pPin) final;
  HRESULT EndFlush() final;

  // These take the lock.
  HRESULT PrepareReceive(IMediaSample* pSample, CMultiRendererPin& pin);
  HRESULT WaitForRenderTime(IMediaSample* pSample, RenderState& state);
  HRESULT EnterRunningState(REFERENCE_TIME start);
  bool CheckEndIsDue();
  HRESULT NotifyEndOfStream();
  CComPtr<CMultiSeek> GetSeek();

  // These are called with it.
  std::wstring MakePinName() const;
  bool HasPin(const CMultiRendererPin* pPin) const;
  bool IsAnyPinConnected() const;
  bool IsAnySampleHeld() const;
  void CommitAllocators();
  HRESULT CompleteStateChange(FILTER_STATE oldState);
  HRESULT ScheduleSample(IMediaSample* pSample, RenderState& state);
  HRESULT GetSampleTimes(IMediaSample* pSample, REFERENCE_TIME* pStart, REFERENCE_TIME* pEnd);
  static HRESULT CancelNotification(RenderState& state);
  static void DropSample(RenderState& state);

  enum class StreamEnd { kNotReached, kReached, kReported };

  std::vector<CMultiRendererPin::ListReference> m_pins;
  CComPtr<CMultiSeek> m_pSeek;
  // Set while no change of state is under way.
  WinTools::syncObjects::CEventObj m_readyEvent{WinTools::syncObjects::EventReset::kManual};
  bool m_bStreaming = false;

  StreamEnd m_end = StreamEnd::kNotReached;
  // The stop time of the last sample accepted on any pin, at which the end is due.
  REFERENCE_TIME m_llSignalTime = 0;
  COneShotTimer m_endTimer;
};
