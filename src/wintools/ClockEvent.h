#pragma once

#include <utility>

// One pending notification of a clock. Destroying it fires it, so that whoever waits for a
// notification that was never delivered is still released.
class CClockEvent {
 public:
  using Callback = void (*)(void* pContext);

  CClockEvent() = default;
  CClockEvent(Callback pCallback, void* pContext) : m_pCallback(pCallback), m_pContext(pContext) {}
  CClockEvent(CClockEvent&& other) noexcept
      : m_pCallback(std::exchange(other.m_pCallback, nullptr)),
        m_pContext(std::exchange(other.m_pContext, nullptr)) {}
  ~CClockEvent() { Fire(); }

  // The event stays pending, and can fire again.
  void Fire() const {
    if (m_pCallback) m_pCallback(m_pContext);
  }

  // Empties the event without firing it.
  void Reset() {
    m_pCallback = nullptr;
    m_pContext = nullptr;
  }

  bool IsContext(const void* pContext) const { return m_pContext == pContext; }

 private:
  Callback m_pCallback = nullptr;
  void* m_pContext = nullptr;
};
