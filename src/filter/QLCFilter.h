#pragma once

#include <list>
#include <optional>

#include "engine/QelRenderEngine.h"
#include "filter/MCConfigHelper.h"
#include "filter/QLCPin.h"
#include "filter/QelClockWrapper.h"
#include "platform/BaseFilter.h"
#include "platform/PosPassThru.h"

namespace QLC {

// The network renderer: each connected pin is a stream of its engine, and one pin is always free.
// The filter lock guards the pins and orders changes of state, connections and commits; reading a
// parameter needs none of it. Locks are taken in the order change lock, filter lock, receive lock.
class QLCFilter : public CBaseFilter,
                  public ISpecifyPropertyPages,
                  public MCConfigHelper,
                  private IPinOwner {
 public:
  static CUnknown* CreateInstance(IUnknown* pOuter, HRESULT* phr);
  ~QLCFilter() override;

  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IBaseFilter
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* pszInfo) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pPages) override;

  // IModuleConfig. The read-only parameters are answered by the engine.
  STDMETHODIMP GetValue(const GUID* pId, VARIANT* pValue) override;

  int GetPinCount() override;
  CBasePin* GetPin(int nIndex) override;

  // Neither argument matters.
  BOOL LacksEngine(int, const void*) const { return !m_pEngine; }

 protected:
  // Until Init has succeeded there is no engine, and every change of state fails with E_POINTER.
  explicit QLCFilter(IUnknown* pOuter);
  HRESULT Init();

 private:
  HRESULT QueryPassThru(REFIID riid, void** ppv);

  HRESULT OnPinConnected(QLCPin* pPin) override;
  HRESULT OnPinDisconnected(QLCPin* pPin) override;
  HRESULT OnEndOfStream() override;
  std::optional<Qelcaster::QelStreamDescr> DescribeStream(const CMediaType& type) const;
  void AddPin(std::wstring name);
  void ProvideFreePin();
  void RetireFreePin();

  HRESULT StartStreaming(REFERENCE_TIME start);
  void SetEngineClock(IReferenceClock* pClock, REFERENCE_TIME start = 0);
  void SetAdmission(Admission admission);

  HRESULT ValidateParamChange(const GUID* pId, const VARIANT* pValue) override;
  HRESULT ApplySettings() override;
  bool HasElementaryStream();

  CCritSec m_filterLock;
  CCritSec m_receiveLock;
  // The graph may still point at a pin that has left, so a pin is kept for the next connection.
  std::list<QLCPin> m_activePins;
  std::list<QLCPin> m_sparePins;
  std::atomic<int> m_nStreams = 0;
  std::optional<CPosPassThru> m_passThru;
  CQelClockWrapper m_clock;
  Qelcaster::EnginePtr m_pEngine;  // Every filter that a host gets has one.
};

}  // namespace QLC
