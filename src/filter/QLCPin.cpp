#include "filter/QLCPin.h"

#include "platform/Result.h"

namespace QLC {
namespace {

using Qelcaster::IQelBaseModule;

HRESULT PutSample(IQelBaseModule& sink, IMediaSample& sample) {
  BYTE* pData = nullptr;
  RETURN_IF_FAILED(sample.GetPointer(&pData));
  const LONG lLength = sample.GetActualDataLength();
  if (!pData || lLength < 0) return E_INVALIDARG;

  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  const bool bTimed = sample.GetTime(&start, &stop) == S_OK;
  return sink.PutData(pData, lLength, bTimed ? start : Qelcaster::kNoTime);
}

}  // namespace

QLCPin::QLCPin(IBaseFilter* pFilter, IPinOwner& owner, CCritSec* pFilterLock,
               CCritSec* pReceiveLock, std::wstring name)
    : CBaseInputPin(pFilter, pFilterLock, std::move(name)),
      m_owner(owner),
      m_pReceiveLock(pReceiveLock) {}

// The pin waits for samples to be pushed to it. A peer that can only be read, such as a file
// source's, would connect and never send one; refused, it leaves the graph builder to put a
// splitter between.
HRESULT QLCPin::CheckConnect(IPin* pPeer) {
  return Query<IAsyncReader>(pPeer) ? VFW_E_NO_TRANSPORT : S_OK;
}

void QLCPin::SetSink(IQelBaseModule* pSink) {
  const CAutoLock lock(m_pReceiveLock);
  m_pSink = pSink;
}

// False when the gate is shut, as it may have become while another pin had the lock. What the pipe
// makes of the data is no concern of the upstream filter's.
template <class Delivery>
bool QLCPin::TryDeliver(Delivery delivery) {
  const CAutoLock lock(m_pReceiveLock);
  if (!m_gate.IsOpen()) return false;
  if (m_pSink) CatchAll([&] { return delivery(*m_pSink); });
  return true;
}

STDMETHODIMP QLCPin::Receive(IMediaSample* pSample) {
  if (!pSample) return E_POINTER;
  while (m_gate.WaitUntilOpen()) {
    if (TryDeliver([&](IQelBaseModule& sink) { return PutSample(sink, *pSample); })) break;
  }
  return S_OK;
}

STDMETHODIMP QLCPin::EndOfStream() {
  // The pipe comes first, since a host may stop the graph as soon as it hears of the end. Behind a
  // shut gate the pipe has nothing that it would keep.
  TryDeliver([](IQelBaseModule& sink) { return sink.EndOfStream(); });
  return m_owner.OnEndOfStream();
}

STDMETHODIMP QLCPin::BeginFlush() {
  m_gate.SetFlushing(true);
  return CBaseInputPin::BeginFlush();
}

STDMETHODIMP QLCPin::EndFlush() {
  m_gate.SetFlushing(false);
  return CBaseInputPin::EndFlush();
}

}  // namespace QLC
