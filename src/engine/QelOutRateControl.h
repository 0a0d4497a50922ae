#pragma once

#include <atomic>

#include "engine/QelRateControl.h"
#include "engine/core/QelSampleBuffer.h"
#include "engine/core/RateCalculator.h"
#include "engine/core/TimerHiRes.h"
#include "engine/core/TimerResolution.h"
#include "engine/core/WakeSignal.h"
#include "wintools/ThreadCtrl.h"

namespace Qelcaster {

// Queues the packets of the streaming thread for a thread of its own, which passes them on from
// Run to Stop: at once, or with smoothing at about the mean rate at which they come. The two
// threads share only the queue and atomic values.
class CQelRateControlOut final : public CQelRateControl, private WinTools::CThreadCtrl {
 public:
  ~CQelRateControlOut() override { StopThread(); }

  // S_OK for a packet that is queued or dropped; S_FALSE when a flush or a stop ends the wait
  // for room, and without a next module.
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;

  HRESULT Run(LONGLONG llStartTime) override;
  HRESULT Stop() override;

  HRESULT GetAuxInfo(DWORD dwId, std::string& text) override;
  HRESULT GetStatValue(DWORD dwId, VARIANT* pValue) override;

 private:
  static constexpr DWORD kUnconfiguredQueueSize = 1'000'000;
  static constexpr DWORD kInputWindowMs = 15'000;
  static constexpr DWORD kOutputWindowMs = 1000;

  HRESULT ValidateConfig(const qelcaster_config& config) override;
  void OnChangeConfig(const qelcaster_config& config) override;
  void WaitForSendTime(DWORD /*dwLength*/, LONGLONG /*llTime*/) override {}

  void StopThread();
  float GetBufferUsage();

  HRESULT process() override;
  void SendNext();
  void GrowQueue(DWORD dwSize, DWORD dwAverageBitRate);
  bool IsSendTime(LONGLONG llNow, DWORD dwQueued);
  // Sends until more than the limit has gone or the queue is empty, and gives the byte count.
  DWORD SendBuffered(DWORD dwLimit);

  QelSampleBuffer m_queue{kUnconfiguredQueueSize};
  CWakeSignal m_dataSignal;
  std::atomic<bool> m_bAutomaticSize = true;
  std::atomic<bool> m_bWaitForFreeSpace = true;

  ERateCalculator m_inputMeter{kInputWindowMs};
  std::atomic<DWORD> m_dwAverageBitRate = 0;

  // The output thread's own.
  const CTimerResolution m_resolution;
  const ETimerHiRes m_timer;
  ERateCalculator m_outputMeter{kOutputWindowMs};
  LONGLONG m_llTimeSendNext = kNoTime;
};

}  // namespace Qelcaster
