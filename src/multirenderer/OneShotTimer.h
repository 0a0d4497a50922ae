#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <functional>

// A multimedia timer that calls once, on the system's timer thread. The owner's lock guards it.
// Cancelling never waits, so a call may still be under way afterwards: the callback has to own
// whatever it uses.
class COneShotTimer {
 public:
  COneShotTimer() = default;
  ~COneShotTimer() { Cancel(); }
  COneShotTimer(const COneShotTimer&) = delete;
  COneShotTimer& operator=(const COneShotTimer&) = delete;

  // Replaces a pending call. False when the system has no timer to give.
  bool Start(UINT nDelayMs, std::function<void()> callback);
  void Cancel();

  // False from the moment the call begins.
  bool IsPending() const;

 private:
  DWORD_PTR m_ticket = 0;
  MMRESULT m_timerId = 0;
};
