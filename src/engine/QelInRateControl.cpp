#include "engine/QelInRateControl.h"

#include <utility>

#include "logging/Logging.h"

namespace Qelcaster {
namespace {

// A time stamp that is wrong by hours must not halt the stream for as long.
constexpr DWORD kMaxTimeStampWaitMs = 3000;

LONGLONG BytesToTime(LONGLONG llBytes, DWORD dwBitRate) {
  return Rescale(llBytes, 8 * kUnitsPerSecond, dwBitRate);
}

LONGLONG TimeToBytes(LONGLONG llTime, DWORD dwBitRate) {
  return Rescale(llTime, dwBitRate, 8 * kUnitsPerSecond);
}

}  // namespace

HRESULT CQelRateControlIn::Flush() {
  const HRESULT hr = CQelRateControl::Flush();
  m_llBytes = 0;
  m_llLastTime = kNoTime;
  return hr;
}

void CQelRateControlIn::WaitForSendTime(DWORD dwLength, LONGLONG llTime) {
  IQelClock* pClock = GetClock();
  if (!pClock || !m_bPacing || !MayWait()) return;
  if (m_bSyncPoint) {
    WaitForTimeStamp(*pClock, llTime);
  } else {
    WaitForBytes(*pClock, dwLength);
  }
}

void CQelRateControlIn::WaitForBytes(IQelClock& clock, DWORD dwLength) {
  const DWORD dwBitRate = m_dwOwnBitRate;
  if (dwBitRate == 0) return;

  // What has gone by keeps its duration. Otherwise half the rate would halt the stream for as long
  // as it has run, and twice the rate would let a flood through.
  const DWORD dwLastBitRate = std::exchange(m_dwLastBitRate, dwBitRate);
  if (dwLastBitRate != 0 && dwLastBitRate != dwBitRate) {
    m_llBytes = TimeToBytes(BytesToTime(m_llBytes, dwLastBitRate), dwBitRate);
  }
  WaitForClock(clock, BytesToTime(m_llBytes += dwLength, dwBitRate), INFINITE);
}

void CQelRateControlIn::WaitForTimeStamp(IQelClock& clock, LONGLONG llTime) {
  if (llTime == kNoTime || m_llLastTime.exchange(llTime) == llTime) return;
  WaitForClock(clock, WrappingAdd(llTime, GetStartTime()), kMaxTimeStampWaitMs);
  LOG_TRACE(1, "CQelRateControlIn::WaitForSendTime %s", FormatReferenceTime(llTime).c_str());
}

}  // namespace Qelcaster
