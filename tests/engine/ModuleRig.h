#pragma once

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "engine/core/QelModule.h"
#include "support/Bytes.h"
#include "support/Wait.h"

// What stands around a module, a pipe or an engine in their tests.
namespace Support {

// The length of the header that a TCP client is sent first.
constexpr std::size_t kTcpHeaderSize = 197;

// Everything to one port of this machine, with no announcements, and without losses in the queue.
inline Qelcaster::CQelRenderConfig ToLoopback(Qelcaster::QelTransport transport, WORD wPort) {
  Qelcaster::CQelRenderConfig config;
  config.transport = transport;
  std::strcpy(config.szAddress, "127.0.0.1");
  config.wPort = config.wVideoPort = config.wAudioPort = wPort;
  config.wMaxPacketSize = 1400;
  config.bufferMode = Qelcaster::QelBufferMode::kWaitForFreeSpace;
  config.bSendAnnounces = false;
  return config;
}

inline HRESULT Put(Qelcaster::IQelStream& stream, const Bytes& data, LONGLONG llTime = 0) {
  return stream.PutData(data.data(), static_cast<DWORD>(data.size()), llTime);
}

// From a thread of its own, for a call that may be held.
inline std::future<HRESULT> PutLater(Qelcaster::IQelStream& stream, Bytes data,
                                     LONGLONG llTime = 0) {
  return std::async(std::launch::async, [=, &stream] { return Put(stream, data, llTime); });
}

// Whether the call has still not returned after a moment.
inline bool IsHeld(const std::future<HRESULT>& call) {
  return call.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;
}

inline std::string GetStatus(Qelcaster::IQelBaseModule& module) {
  std::string text;
  return module.GetAuxInfo(Qelcaster::kAuxStatusText, text) == S_OK ? text : "none";
}

// A list that one thread adds to while another looks at it.
template <class T>
class SharedList {
 public:
  void Add(T item) {
    const CAutoLock lock(&m_lock);
    m_items.push_back(std::move(item));
    ++m_count;
  }
  std::vector<T> Get() {
    const CAutoLock lock(&m_lock);
    return m_items;
  }
  [[nodiscard]] bool WaitFor(std::size_t count) const {
    return WaitUntil([&] { return m_count >= count; });
  }

 private:
  CCritSec m_lock;
  std::vector<T> m_items;
  std::atomic<std::size_t> m_count = 0;
};

// The module behind the one under test. While it is shut, it keeps its caller waiting.
class Sink final : public Qelcaster::IQelStream {
 public:
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override {
    times.Add(llTime);
    packets.Add({pData, pData + dwLength});
    return WaitUntil([this] { return !bShut; }) ? S_OK : E_FAIL;
  }
  HRESULT Flush() override { return S_OK; }

  SharedList<Bytes> packets;
  SharedList<LONGLONG> times;
  std::atomic<bool> bShut = false;
};

// A clock that stands at a time which the test sets. Like the graph's, it sets the event of an
// advice that is cancelled.
class StandingClock final : public Qelcaster::IQelClock {
 public:
  LONGLONG GetTime() override { return llNow; }
  void Advise(LONGLONG llTime, Callback pfnCallback, void* pContext) override {
    if (llTime <= llNow) pfnCallback(pContext);
    advices.Add(llTime);
  }
  void Cancel(void* pContext) override {
    ++nCancelled;
    Qelcaster::SignalEvent(pContext);
  }
  void FireAll() override {}

  std::atomic<LONGLONG> llNow = 0;
  SharedList<LONGLONG> advices;
  std::atomic<int> nCancelled = 0;
};

}  // namespace Support
