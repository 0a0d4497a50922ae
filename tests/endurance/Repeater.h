#pragma once

#include <functional>
#include <stdexcept>

#include "wintools/ThreadCtrl.h"

namespace Endurance {

// Does something over and over on a thread of its own, for as long as it exists. It is no
// std::thread: when two of those happen to meet in MinGW's runtime, that makes an event and keeps
// it, which would look like a leak.
class Repeater : private WinTools::CThreadCtrl {
 public:
  explicit Repeater(std::function<void()> turn) : m_turn(std::move(turn)) {
    if (FAILED(Start())) throw std::runtime_error("cannot start a thread");
  }
  ~Repeater() override { Stop(); }

 private:
  // A turn that throws ends the program, not just the thread.
  HRESULT process() noexcept override {
    m_turn();
    return S_OK;
  }

  const std::function<void()> m_turn;
};

}  // namespace Endurance
