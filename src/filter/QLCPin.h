#pragma once

#include "engine/core/QelModule.h"
#include "filter/SampleGate.h"
#include "platform/BaseInputPin.h"

namespace QLC {

class QLCPin;

// The filter as its pins see it.
class IPinOwner {
 public:
  // Both come with the filter lock held, and with the pin's peer set.
  virtual HRESULT OnPinConnected(QLCPin* pPin) = 0;
  virtual HRESULT OnPinDisconnected(QLCPin* pPin) = 0;
  // On the streaming thread, with no lock held.
  virtual HRESULT OnEndOfStream() = 0;

 protected:
  ~IPinOwner() = default;
};

// An input of the filter, which hands its samples to its stream's pipe, the sink. The receive lock
// is held for a whole delivery; the sink is changed under it and the filter lock, and read under
// either. The streaming thread never takes the filter lock.
class QLCPin final : public CBaseInputPin {
 public:
  QLCPin(IBaseFilter* pFilter, IPinOwner& owner, CCritSec* pFilterLock, CCritSec* pReceiveLock,
         std::wstring name);

  // IPin
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  // IMemInputPin
  STDMETHODIMP Receive(IMediaSample* pSample) override;

  // A type is judged when the connection completes.
  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }

  // The engine owns the sink. Setting it waits for a delivery that is under way.
  void SetSink(Qelcaster::IQelBaseModule* pSink);
  using CBaseInputPin::SetSink;
  Qelcaster::IQelBaseModule* GetSink() const { return m_pSink; }

  void SetAdmission(Admission admission) { m_gate.SetAdmission(admission); }

 private:
  HRESULT CheckConnect(IPin* pPeer) override;
  HRESULT CompleteConnect(IPin*) override { return m_owner.OnPinConnected(this); }
  HRESULT BreakConnect() override { return m_owner.OnPinDisconnected(this); }

  template <class Delivery>
  bool TryDeliver(Delivery delivery);

  IPinOwner& m_owner;
  CCritSec* const m_pReceiveLock;
  Qelcaster::IQelBaseModule* m_pSink = nullptr;
  CSampleGate m_gate;
};

}  // namespace QLC
