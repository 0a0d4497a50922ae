/*
 * Plays a clip into a renderer as a DirectShow source filter with a single output pin. Connecting
 * the pin settles the media type and an allocator with the peer. The first Pause or Run after a
 * stop then starts a thread that copies one sample after another into a buffer of that allocator
 * and hands it to the peer, and Stop ends the thread. The filter keeps the reference count for its
 * pin as well, so whoever holds the pin keeps the filter alive. The connection has to be there
 * before the filter is activated, as an unconnected pin starts no thread.
 */
#include "examples/ClipSource.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "examples/ClipMediaType.h"

namespace Example {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kPinName[] = L"Output";

// Gives a caller a reference of its own.
template <class Interface, class Object>
HRESULT HandOut(Object* pObject, Interface** ppResult) {
  *ppResult = pObject;
  if (pObject) pObject->AddRef();
  return S_OK;
}

// IUnknown for an object with one interface.
template <class Interface>
class ComObject : public Interface {
 public:
  virtual ~ComObject() = default;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != __uuidof(Interface)) return E_NOINTERFACE;
    return HandOut(static_cast<Interface*>(this), ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_ulReferences; }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local variable, since the member is gone after the delete.
    const ULONG ulLeft = --m_ulReferences;
    if (ulLeft == 0) delete this;
    return ulLeft;
  }

 private:
  // Starts at zero, so a new object has no owner until HandOut or a ComPtr takes the first
  // reference.
  std::atomic<ULONG> m_ulReferences = 0;
};

class OnePinEnumerator final : public ComObject<IEnumPins> {
 public:
  OnePinEnumerator(IPin* pPin, bool bDone) : m_pPin(pPin), m_bDone(bDone) {}

  STDMETHODIMP Next(ULONG ulWanted, IPin** ppPins, ULONG* pulFetched) override {
    // The exchange marks the pin as given out, but is not reached when nothing is wanted. A fresh
    // enumerator asked for 2 pins gives 1 and returns S_FALSE; asked for 0 it returns S_OK and
    // still has its pin.
    const ULONG ulFetched = ulWanted > 0 && !std::exchange(m_bDone, true);
    if (ulFetched) HandOut(m_pPin.Get(), ppPins);
    if (pulFetched) *pulFetched = ulFetched;
    return ulFetched == ulWanted ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG ulCount) override {
    ComPtr<IPin> pSkipped;
    // The ComPtr drops the reference to the skipped pin on return.
    return Next(ulCount, &pSkipped, nullptr);
  }
  STDMETHODIMP Reset() override {
    m_bDone = false;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumPins** ppEnum) override {
    return HandOut(new OnePinEnumerator(m_pPin.Get(), m_bDone), ppEnum);
  }

 private:
  const ComPtr<IPin> m_pPin;
  bool m_bDone;
};

// Lives as long as its filter. From Start to Stop its thread delivers the clip.
class OutputPin final : public ComObject<IPin> {
 public:
  OutputPin(IBaseFilter* pFilter, Clip clip) : m_pFilter(pFilter), m_clip(std::move(clip)) {}

  HRESULT Start() {
    // Not an error, so a graph in which this pin is unconnected can still run.
    if (!m_pPeer) return S_OK;
    const HRESULT hr = m_pAllocator->Commit();
    if (SUCCEEDED(hr)) m_thread = std::thread([this] { DeliverClip(); });
    return hr;
  }

  // The graph has stopped the renderer before, so the thread is not held up in Receive.
  void Stop() {
    if (!m_thread.joinable()) return;
    // Has to come before the join: it makes a GetBuffer that waits for a free buffer fail, and so
    // lets the thread finish.
    m_pAllocator->Decommit();
    m_thread.join();
  }

  // The pin is a member of the filter and must not delete itself, so the count of its base class
  // stays unused.
  STDMETHODIMP_(ULONG) AddRef() override { return m_pFilter->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_pFilter->Release(); }

  STDMETHODIMP Connect(IPin* pPeer, const AM_MEDIA_TYPE*) override {
    if (m_pPeer) return VFW_E_ALREADY_CONNECTED;
    // The type offered by the caller is ignored, since the clip allows just one.
    HRESULT hr = pPeer->ReceiveConnection(this, &m_type);
    if (FAILED(hr)) return hr;
    if (hr = AgreeOnAllocator(pPeer); FAILED(hr)) {
      pPeer->Disconnect();
      return hr;
    }
    // Set last, so after a failure the pin still counts as unconnected.
    m_pPeer = pPeer;
    return S_OK;
  }
  STDMETHODIMP Disconnect() override {
    m_pAllocator.Reset();
    m_pInput.Reset();
    return std::exchange(m_pPeer, nullptr) ? S_OK : S_FALSE;
  }
  STDMETHODIMP ConnectedTo(IPin** ppPeer) override {
    HandOut(m_pPeer.Get(), ppPeer);
    return m_pPeer ? S_OK : VFW_E_NOT_CONNECTED;
  }
  STDMETHODIMP QueryPinInfo(PIN_INFO* pInfo) override {
    lstrcpyW(pInfo->achName, kPinName);
    pInfo->dir = PINDIR_OUTPUT;
    return HandOut(m_pFilter, &pInfo->pFilter);
  }
  STDMETHODIMP QueryDirection(PIN_DIRECTION* pDirection) override {
    *pDirection = PINDIR_OUTPUT;
    return S_OK;
  }

  // A direct connection to a renderer needs none of these.
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryId(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE*) override { return S_FALSE; }
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

  // For input pins only.
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return E_UNEXPECTED; }

 private:
  HRESULT AgreeOnAllocator(IPin* pPeer) {
    // One buffer, as large as the largest sample: 900, 12,000 and 40 bytes ask for 12,000. The
    // size starts at 1 so that it is never zero, even if all samples are empty.
    ALLOCATOR_PROPERTIES wanted = {.cBuffers = 1, .cbBuffer = 1, .cbAlign = 1, .cbPrefix = 0};
    for (const ClipSample& sample : m_clip.samples) {
      wanted.cbBuffer = std::max(wanted.cbBuffer, static_cast<LONG>(sample.data.size()));
    }
    ALLOCATOR_PROPERTIES granted;
    HRESULT hr = pPeer->QueryInterface(IID_PPV_ARGS(&m_pInput));
    if (SUCCEEDED(hr)) hr = m_pInput->GetAllocator(&m_pAllocator);
    if (SUCCEEDED(hr)) hr = m_pAllocator->SetProperties(&wanted, &granted);
    if (SUCCEEDED(hr)) hr = m_pInput->NotifyAllocator(m_pAllocator.Get(), FALSE);
    return hr;
  }

  void DeliverClip() {
    for (const ClipSample& sample : m_clip.samples) {
      // S_FALSE counts as well, by which a renderer says that it wants no more samples. The end of
      // the stream is announced only after the whole clip.
      if (Deliver(sample) != S_OK) return;
    }
    m_pPeer->EndOfStream();
  }

  HRESULT Deliver(const ClipSample& sample) {
    ComPtr<IMediaSample> pSample;
    // Waits until the buffer is free again, so the renderer sets the pace of the thread.
    if (const HRESULT hr = m_pAllocator->GetBuffer(&pSample, nullptr, nullptr, 0); FAILED(hr)) {
      return hr;
    }
    BYTE* pBuffer = nullptr;
    pSample->GetPointer(&pBuffer);
    std::ranges::copy(sample.data, pBuffer);
    pSample->SetActualDataLength(static_cast<LONG>(sample.data.size()));

    // Qelcaster uses only the start time, but takes it only from a sample with both.
    REFERENCE_TIME start = sample.time.value_or(0);
    REFERENCE_TIME stop = start + 1;
    // A sample without a time passes two null pointers, which marks it as having none, rather than
    // as starting at 0.
    pSample->SetTime(sample.time ? &start : nullptr, sample.time ? &stop : nullptr);
    return m_pInput->Receive(pSample.Get());
  }

  // Not counted, because a filter that held a reference to itself through its pin would never be
  // deleted.
  IBaseFilter* const m_pFilter;
  const Clip m_clip;
  // Must stay below m_clip, from which it is built, as members are initialized in the order of
  // their declaration.
  const ClipMediaType m_type{m_clip};
  ComPtr<IPin> m_pPeer;
  ComPtr<IMemInputPin> m_pInput;
  ComPtr<IMemAllocator> m_pAllocator;
  std::thread m_thread;
};

class ClipSource final : public ComObject<IBaseFilter> {
 public:
  explicit ClipSource(Clip clip) : m_pin(this, std::move(clip)) {}

  STDMETHODIMP Stop() override {
    // The thread is joined before the state changes, so a later Activate finds m_thread free.
    // Assigning to a std::thread that still runs would end the process.
    m_pin.Stop();
    m_state = State_Stopped;
    return S_OK;
  }
  STDMETHODIMP Pause() override { return Activate(State_Paused); }
  STDMETHODIMP Run(REFERENCE_TIME) override { return Activate(State_Running); }
  STDMETHODIMP GetState(DWORD, FILTER_STATE* pState) override {
    *pState = m_state;
    return S_OK;
  }

  STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override {
    m_pClock = pClock;
    return S_OK;
  }
  STDMETHODIMP GetSyncSource(IReferenceClock** ppClock) override {
    return HandOut(m_pClock.Get(), ppClock);
  }

  STDMETHODIMP EnumPins(IEnumPins** ppEnum) override {
    return HandOut(new OnePinEnumerator(&m_pin, false), ppEnum);
  }
  STDMETHODIMP FindPin(LPCWSTR szId, IPin** ppPin) override {
    HandOut(lstrcmpW(szId, kPinName) == 0 ? &m_pin : nullptr, ppPin);
    return *ppPin ? S_OK : VFW_E_NOT_FOUND;
  }

  STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR szName) override {
    m_info.pGraph = pGraph;  // Not counted: it is the graph that holds the filter.
    lstrcpynW(m_info.achName, szName ? szName : L"", MAX_FILTER_NAME);
    return S_OK;
  }
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override {
    *pInfo = m_info;
    // The structure was copied with a bare pointer; this adds the reference that the caller has to
    // release. Outside a graph the pointer is null and nothing is counted.
    return HandOut(m_info.pGraph, &pInfo->pGraph);
  }

  STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

 private:
  HRESULT Activate(FILTER_STATE state) {
    // Only the step out of the stopped state starts the pin: Pause followed by Run starts one
    // thread, not two.
    return m_state.exchange(state) == State_Stopped ? m_pin.Start() : S_OK;
  }

  OutputPin m_pin;
  std::atomic<FILTER_STATE> m_state = State_Stopped;
  ComPtr<IReferenceClock> m_pClock;
  FILTER_INFO m_info = {};
};

}  // namespace

// The conversion to ComPtr takes the first reference and raises the count from 0 to 1.
ComPtr<IBaseFilter> MakeClipSource(Clip clip) { return new ClipSource(std::move(clip)); }

}  // namespace Example
