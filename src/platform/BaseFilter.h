#pragma once

#include "platform/BasePin.h"
#include "platform/FilterSetup.h"

// A filter's state, clock and place in the graph; the derived filter supplies the pins. The lock
// given to the constructor guards all of it. The state can be read, and events sent, without it.
class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
 public:
  // The lock may be a member of the derived filter: the constructor does not use it.
  CBaseFilter(IUnknown* pOuter, CCritSec* pLock, REFCLSID clsid);

  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPersist
  STDMETHODIMP GetClassID(CLSID* pClsid) override;

  // IMediaFilter. Run on a stopped filter calls Pause first.
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD dwTimeout, FILTER_STATE* pState) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** ppClock) override;

  // IBaseFilter
  STDMETHODIMP EnumPins(IEnumPins** ppEnum) override;
  STDMETHODIMP FindPin(LPCWSTR szId, IPin** ppPin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR szName) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  // IAMovieSetup. S_FALSE for a filter without setup data.
  STDMETHODIMP Register() override;
  STDMETHODIMP Unregister() override;

  virtual int GetPinCount() = 0;
  // Null when there is no such pin. No reference is added.
  virtual CBasePin* GetPin(int nIndex) = 0;
  long GetPinVersion() const { return m_lPinVersion; }

  FILTER_STATE GetFilterState() const { return m_state; }

  // Sends EC_COMPLETE to the graph, if the filter is in one.
  void NotifyComplete();

 protected:
  virtual const AMOVIESETUP_FILTER* GetSetupData() const { return nullptr; }

  // Tells the pin enumerators that a pin has come or gone.
  void IncrementPinVersion() { ++m_lPinVersion; }

  std::atomic<FILTER_STATE> m_state = State_Stopped;
  CComPtr<IReferenceClock> m_pClock;
  REFERENCE_TIME m_llStartTime = 0;

 private:
  template <class Action>
  HRESULT ForEachConnectedPin(Action action);

  CCritSec* const m_pLock;
  const CLSID m_clsid;
  std::atomic<long> m_lPinVersion = 0;
  WCHAR m_szName[MAX_FILTER_NAME] = {};

  // Not counted: the graph holds its filters, and tells them before it goes.
  IFilterGraph* m_pGraph = nullptr;
  std::atomic<IMediaEventSink*> m_pEventSink = nullptr;
};
