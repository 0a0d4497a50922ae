#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/CritSec.h"
#include "platform/MediaPosition.h"
#include "platform/PosPassThru.h"

// One IMediaSeeking and IMediaPosition for all the connected inputs of a renderer: commands go to
// every input, and questions to the first unless the answers can be combined. It holds the pins
// and not the renderer, so a client may keep it for longer than either. Any thread may call it.
class CMultiSeek final : public CMediaPosition, public IMediaSeeking {
 public:
  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // The renderer makes these calls one at a time.
  HRESULT AddInput(IPin* pPin);
  HRESULT RemoveInput(IPin* pPin);

  // The times of the sample that the renderer accepted last.
  HRESULT RegisterMediaTime(IMediaSample* pSample);
  HRESULT RegisterMediaTime(LONGLONG llStart, LONGLONG llStop);
  // In the current time format; `pStop` may be null. E_FAIL while there are no times.
  HRESULT GetMediaTime(LONGLONG* pStart, LONGLONG* pStop);
  HRESULT ResetMediaTime();
  // Moves both times to the stop position.
  HRESULT EOS();

  // IMediaSeeking
  STDMETHODIMP GetCapabilities(DWORD* pdwCapabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD* pdwCapabilities) override;
  STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
  STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
  STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG llSource,
                                 const GUID* pSourceFormat) override;
  STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                            DWORD dwStopFlags) override;
  STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
  STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
  STDMETHODIMP SetRate(double dRate) override;
  STDMETHODIMP GetRate(double* pdRate) override;
  STDMETHODIMP GetPreroll(LONGLONG* pPreroll) override;

  // IMediaPosition
  STDMETHODIMP get_Duration(REFTIME* pDuration) override;
  STDMETHODIMP put_CurrentPosition(REFTIME time) override;
  STDMETHODIMP get_CurrentPosition(REFTIME* pTime) override;
  STDMETHODIMP get_StopTime(REFTIME* pTime) override;
  STDMETHODIMP put_StopTime(REFTIME time) override;
  STDMETHODIMP get_PrerollTime(REFTIME* pTime) override;
  STDMETHODIMP put_PrerollTime(REFTIME time) override;
  STDMETHODIMP put_Rate(double dRate) override;
  STDMETHODIMP get_Rate(double* pdRate) override;
  STDMETHODIMP CanSeekForward(LONG* plCanSeek) override;
  STDMETHODIMP CanSeekBackward(LONG* plCanSeek) override;

 private:
  struct Input {
    CComPtr<IPin> pPin;
    CRendererPosPassThru passThru;

    operator IMediaSeeking*() const { return &passThru.Seeking(); }
    operator IMediaPosition*() const { return &passThru.Position(); }
  };

  // Never changed once it is in use, but replaced as a whole.
  struct InputSet {
    std::vector<Input> inputs;
    // Those that every input supports, the preferred one first.
    std::vector<GUID> formats;
  };

  struct MediaTimes {
    LONGLONG llStart;
    LONGLONG llStop;
  };

  std::shared_ptr<const InputSet> GetInputs();
  void SetInputs(std::vector<Input> inputs);
  static void RebuildFormats(InputSet& set);
  std::optional<MediaTimes> GetMediaTimes();

  template <class Interface, class Action>
  HRESULT ForEachInput(Action action);
  template <class Interface, class Value>
  HRESULT TellEveryInput(HRESULT (Interface::*pMethod)(Value), Value value);
  template <class Interface, class Value>
  HRESULT AskFirstInput(HRESULT (Interface::*pMethod)(Value*), Value* pValue, HRESULT hrNoInput,
                        Value initial = {});
  HRESULT CanEveryInputSeek(HRESULT (IMediaPosition::*pMethod)(LONG*), LONG* plCanSeek);

  // Keeps commands in the same order for all inputs.
  CCritSec m_commandLock;

  // Guards the two members below. It is never held during a call upstream: a seek comes back as a
  // flush and waits for the streaming threads, and both of those come here.
  CCritSec m_lock;
  std::shared_ptr<const InputSet> m_pInputs = std::make_shared<InputSet>();
  std::optional<MediaTimes> m_mediaTimes;
};
