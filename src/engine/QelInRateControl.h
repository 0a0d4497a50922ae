#pragma once

#include <atomic>

#include "engine/QelRateControl.h"

namespace Qelcaster {

// The first module of a pipe. It holds each sample until the clock reaches its time stamp or, at
// a constant rate, the time at which its last byte would have left.
class CQelRateControlIn final : public CQelRateControl {
 public:
  HRESULT Flush() override;

 private:
  void WaitForSendTime(DWORD dwLength, LONGLONG llTime) override;
  void WaitForBytes(IQelClock& clock, DWORD dwLength);
  void WaitForTimeStamp(IQelClock& clock, LONGLONG llTime);

  std::atomic<LONGLONG> m_llBytes = 0;
  DWORD m_dwLastBitRate = 0;  // The streaming thread's own.
  std::atomic<LONGLONG> m_llLastTime = kNoTime;
};

}  // namespace Qelcaster
