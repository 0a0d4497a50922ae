#include "engine/QelRateControl.h"

namespace Qelcaster {

HRESULT CQelRateControl::PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) {
  WaitForSendTime(dwLength, llTime);
  if (IQelStream* pNext = GetNext()) pNext->PutData(pData, dwLength, llTime);
  return S_OK;
}

HRESULT CQelRateControl::Flush() {
  m_bMayWait = false;
  m_waitEvent.Set();
  return CQelBaseModule::Flush();
}

HRESULT CQelRateControl::Run(LONGLONG llStartTime) {
  m_bMayWait = true;
  return CQelBaseModule::Run(llStartTime);
}

void CQelRateControl::OnChangeConfig(const qelcaster_config& config) {
  m_bSyncPoint = config.bUseSyncPoint;
  m_bPacing = !config.bSendRateUncontrolled;
  m_bSmoothing = config.bBitrateSmoothing;
  m_dwOwnBitRate = config.GetMaxBitrate(GetCategory());
}

void CQelRateControl::WaitForClock(IQelClock& clock, LONGLONG llDue, DWORD dwTimeoutMs) {
  // An earlier flush or a cancelled advice may have left the event set. A flush whose signal is
  // wiped out here has lowered the flag before.
  m_waitEvent.Reset();
  if (!MayWait()) return;

  clock.Advise(llDue, SignalEvent, m_waitEvent.Get());
  if (!m_waitEvent.Wait(dwTimeoutMs) || !MayWait()) clock.Cancel(m_waitEvent.Get());
}

}  // namespace Qelcaster
