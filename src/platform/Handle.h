#pragma once

#include <windows.h>

#include <utility>

// Owns a kernel handle. Windows has two values for "no handle"; both are kept as null.
class CHandle {
 public:
  CHandle() = default;
  explicit CHandle(HANDLE handle) { Reset(handle); }
  ~CHandle() { Reset(); }
  CHandle(CHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  CHandle& operator=(CHandle&& other) noexcept {
    Reset(std::exchange(other.m_handle, nullptr));
    return *this;
  }

  HANDLE Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }

  void Reset(HANDLE handle = nullptr) {
    if (m_handle) CloseHandle(m_handle);
    m_handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }

 private:
  HANDLE m_handle = nullptr;
};
