/*
 * Decouples the thread that delivers packets from the one that passes them on. PutData measures
 * the incoming rate, queues the packet and wakes the output thread, whose process step sleeps on
 * an empty queue, drains it, or with smoothing lets SendNext release packets against a schedule.
 * That schedule advances by the time a sent packet takes at the mean input rate, corrected by how
 * much is queued. Run empties the queue before it starts the thread, and Stop ends the thread
 * before it empties the queue.
 */
#include "engine/QelOutRateControl.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/BitRate.h"
#include "logging/Logging.h"
#include "wintools/Strings.h"

namespace Qelcaster {
namespace {

// A queue of automatic size starts at the first and grows to hold some seconds of the stream.
constexpr DWORD kAutomaticQueueSize = 2'097'152;
constexpr DWORD kAutomaticQueueSeconds = 5;

// A schedule that is further than this from the present is started afresh.
constexpr LONGLONG kMaxScheduleDrift = 2 * kUnitsPerSecond;

// SendBuffered goes on while the sent count is not above the limit, so with zero the first packet
// that has any bytes ends it.
constexpr DWORD kOnePacket = 0;
constexpr DWORD kAllPackets = MAXLONG;

// Steers the queue towards holding between half a second and a second of the stream.
double GetPaceFactor(double queuedMs) {
  if (queuedMs < 300) return 0.8;
  if (queuedMs < 400) return 0.9;
  if (queuedMs < 500) return 0.95;
  if (queuedMs <= 1000) return 1.0;
  return queuedMs <= 1500 ? 1.05 : 1.1;
}

// With 125,000 bytes queued at 4,000,000 bit/s, 250 ms are waiting, the factor is 0.8 and the rate
// 3,200,000 bit/s. A zero average gives zero, which SendNext takes as no pacing.
DWORD GetPacingRate(DWORD dwAverageBitRate, const QelSampleBuffer::Space& space) {
  if (dwAverageBitRate == 0) return 0;
  const double queuedMs = (space.dwTotal - space.dwFree) * 8000.0 / dwAverageBitRate;
  const double factor = GetPaceFactor(queuedMs);
  const DWORD dwRate = SaturateRate(dwAverageBitRate * factor);
  LOG_TRACE(6, "lBufferSize %d, lBufferFree %d, %f, %f, %d", static_cast<int>(space.dwTotal),
            static_cast<int>(space.dwFree), factor, queuedMs, static_cast<int>(dwRate));
  return dwRate;
}

}  // namespace

HRESULT CQelRateControlOut::PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) {
  if (!GetNext()) return S_FALSE;
  // Counted before the push, so a packet that is dropped below still adds to the mean rate.
  m_dwAverageBitRate = m_inputMeter.AddData(dwLength);

  while (!m_queue.Push({pData, dwLength, llTime, kNoTime})) {
    LOG_TRACE(1, "can`t put data into buffer");
    if (!m_bWaitForFreeSpace) return S_OK;
    if (!MayWait() || !IsRunning()) return S_FALSE;
    // A packet larger than the whole queue cannot fit, and waiting for room could go on until a
    // stop. The size is read anew on each pass because the output thread may have grown the queue.
    if (const DWORD dwSize = m_queue.GetSpace().dwTotal; dwLength > dwSize) {
      LOG_ERROR("Skip packet - size %d > buffer size %d", static_cast<int>(dwLength),
                static_cast<int>(dwSize));
      return S_OK;
    }
    Sleep(1);
  }
  m_dataSignal.Wake();
  return S_OK;
}

HRESULT CQelRateControlOut::Run(LONGLONG llStartTime) {
  LOG_TRACE(1, "CQelRateControlOut::Run");
  m_inputMeter.Reset();
  m_queue.Clear();
  if (!IsRunning()) LOG_AND_RETURN_IF_FAILED(Start());
  return LOG_IF_FAILED(CQelRateControl::Run(llStartTime));
}

HRESULT CQelRateControlOut::Stop() {
  LOG_TRACE(1, "CQelRateControlOut::Stop");
  StopThread();
  m_queue.Clear();
  return CQelRateControl::Stop();
}

void CQelRateControlOut::StopThread() {
  // The request comes before the wake, so the condition in process already holds when the sleeping
  // thread checks it.
  RequestStop();
  m_dataSignal.Wake();
  CThreadCtrl::Stop();
}

HRESULT CQelRateControlOut::GetAuxInfo(DWORD dwId, std::string& text) {
  if (dwId != kAuxStatusText) return E_NOTIMPL;
  text = WinTools::FormatString("Buffer fullness: %.2f %%\n", GetBufferUsage());
  return S_OK;
}

HRESULT CQelRateControlOut::GetStatValue(DWORD dwId, VARIANT* pValue) {
  if (dwId != kStatBufferUsage) return S_FALSE;
  pValue->vt = VT_R4;
  pValue->fltVal = GetBufferUsage();
  return S_OK;
}

float CQelRateControlOut::GetBufferUsage() {
  const auto [dwTotal, dwFree] = m_queue.GetSpace();
  return dwTotal == 0 ? 0 : static_cast<float>((dwTotal - dwFree) * 100.0 / dwTotal);
}

HRESULT CQelRateControlOut::ValidateConfig(const qelcaster_config& config) {
  if (!IsModuleStopped() && config.dwBufferSize != 0 &&
      config.dwBufferSize != m_queue.GetSpace().dwTotal) {
    return Fail("Can not change buffer size in running state.");
  }
  return CQelRateControl::ValidateConfig(config);
}

void CQelRateControlOut::OnChangeConfig(const qelcaster_config& config) {
  m_bAutomaticSize = config.dwBufferSize == 0;
  m_bWaitForFreeSpace = config.bufferMode == QelBufferMode::kWaitForFreeSpace;
  if (IsModuleStopped()) {
    m_queue.Resize(m_bAutomaticSize ? kAutomaticQueueSize : config.dwBufferSize);
  }
  CQelRateControl::OnChangeConfig(config);
}

HRESULT CQelRateControlOut::process() {
  if (m_queue.GetCount() == 0) {
    m_dataSignal.SleepUnless([this] { return m_queue.GetCount() > 0 || IsStopRequested(); });
  } else if (m_bSmoothing) {
    SendNext();
  } else {
    SendBuffered(kAllPackets);
  }
  return S_OK;
}

void CQelRateControlOut::SendNext() {
  const DWORD dwAverageBitRate = m_dwAverageBitRate;
  const QelSampleBuffer::Space space = m_queue.GetSpace();
  const LONGLONG llNow = m_timer.GetTime();

  if (m_bAutomaticSize && space.dwFree < space.dwTotal / 2) {
    GrowQueue(space.dwTotal, dwAverageBitRate);
  }
  if (space.dwFree < space.dwTotal / 5) {
    LOG_TRACE(1, "overflow - flush buffer");
    m_llTimeSendNext = llNow;
    SendBuffered(kAllPackets);
    return;
  }

  LOG_TRACE(1, "dwAverageBitRate %d, lBufferSize %d, lBufferFree %d",
            static_cast<int>(dwAverageBitRate), static_cast<int>(space.dwTotal),
            static_cast<int>(space.dwFree));
  const DWORD dwRate = GetPacingRate(dwAverageBitRate, space);
  if (!IsSendTime(llNow, space.dwTotal - space.dwFree)) {
    Sleep(1);
    return;
  }

  const DWORD dwSent = SendBuffered(kOnePacket);
  // 1,000 bytes at 4,000,000 bit/s move the next send time by 2 ms. Adding to the schedule rather
  // than to the present lets late packets catch up.
  if (dwRate != 0) m_llTimeSendNext += Rescale(dwSent, 8 * kUnitsPerSecond, dwRate);
}

void CQelRateControlOut::GrowQueue(DWORD dwSize, DWORD dwAverageBitRate) {
  // Dividing first keeps the product within 32 bits. At 8,000,000 bit/s the queue should hold
  // 5,000,000 bytes, subject to the upper bound; a result below the present size changes nothing.
  const DWORD dwWanted = std::min(dwAverageBitRate / 8 * kAutomaticQueueSeconds, kMaxBufferSize);
  if (dwWanted > dwSize) m_queue.Resize(dwWanted);
}

bool CQelRateControlOut::IsSendTime(LONGLONG llNow, DWORD dwQueued) {
  const LONGLONG llDelta = m_llTimeSendNext - llNow;
  LOG_TRACE(3, "llDelta %lld, data %d, time %lld", llDelta / kUnitsPerMillisecond,
            static_cast<int>(dwQueued), llNow / kUnitsPerMillisecond);
  // A schedule 3 s ahead is moved to the present and the packet goes at once; one 1 s behind is
  // kept, and packets follow without a pause until it has caught up.
  if (std::abs(llDelta) > kMaxScheduleDrift) {
    LOG_TRACE(2, "RESYNC %lld, data %d, time %lld", llDelta / kUnitsPerMillisecond,
              static_cast<int>(dwQueued), llNow / kUnitsPerMillisecond);
    m_llTimeSendNext = llNow;
  }
  LOG_TRACE(6, "m_llTimeSendNext %lld, llTimeCur %lld", m_llTimeSendNext, llNow);
  return m_llTimeSendNext <= llNow;
}

// The stop request is checked between packets, so Stop does not have to wait for a full queue to
// drain.
DWORD CQelRateControlOut::SendBuffered(DWORD dwLimit) {
  DWORD dwSent = 0;
  const auto send = [&](const CSampleDescr& packet) {
    GetNext()->PutData(packet.pData, packet.dwLength, packet.llCTS);
    dwSent += packet.dwLength;
  };
  while (dwSent <= dwLimit && !IsStopRequested() && m_queue.Consume(send)) continue;

  const DWORD dwBitRateReal = m_outputMeter.AddData(dwSent);
  LOG_TRACE(3, "- sended %d, dwBitRateReal %d", static_cast<int>(dwSent),
            static_cast<int>(dwBitRateReal));
  return dwSent;
}

}  // namespace Qelcaster
