#include "wintools/ThreadCtrl.h"

#include <process.h>

#include "platform/Result.h"

namespace WinTools {

using syncObjects::CAutoLockCS;

CThreadCtrl::CThreadCtrl(bool bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CThreadCtrl::~CThreadCtrl() {
  if (!m_bAutoDelete) {
    CThreadCtrl::Stop();
  } else if (m_bRunning) {
    // A turn has deleted its own object, so there is no loop to return to.
    { const CAutoLockCS waitForController(&m_controlLock); }
    m_thread.Reset();
    m_stopEvent.CHandle::Reset();
    _endthreadex(0);
  }
}

HRESULT CThreadCtrl::Start() {
  const CAutoLockCS lock(&m_controlLock);
  if (m_bRunning) return E_FAIL;
  Join();  // A thread that has ended by itself.

  // Set first: the thread may be over before _beginthreadex returns.
  m_bRunning = true;
  m_thread.Reset(
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr)));
  if (m_thread) return S_OK;
  m_bRunning = false;
  return E_FAIL;
}

HRESULT CThreadCtrl::Stop() {
  const CAutoLockCS lock(&m_controlLock);
  if (m_bRunning) RequestStop();
  if (!m_bAutoDelete) Join();
  return S_OK;
}

void CThreadCtrl::RequestStop() {
  m_bStopRequested = true;
  m_stopEvent.Set();
}

// Waits for the handle, not for m_bRunning: until the thread is gone it runs code of this module,
// which the caller may be about to unload.
void CThreadCtrl::Join() {
  if (m_thread) m_thread.Wait();
  m_thread.Reset();
  if (m_bStopRequested.exchange(false)) m_stopEvent.Reset();
}

unsigned __stdcall CThreadCtrl::ThreadProc(void* pObject) {
  auto* pThis = static_cast<CThreadCtrl*>(pObject);
  pThis->RunTurns();
  pThis->m_bRunning = false;

  if (pThis->m_bAutoDelete) {
    // The Start or Stop that led here may not have let go of the object yet.
    { const CAutoLockCS waitForController(&pThis->m_controlLock); }
    delete pThis;
  }
  return 0;
}

void CThreadCtrl::RunTurns() {
  bool bRefused = false;
  CatchAll([&] {
    bRefused = FAILED(OnThreadStart());
    while (!bRefused && !m_bStopRequested) RETURN_IF_FAILED(process());
    return S_OK;
  });
  if (!bRefused) CatchAll([&] { return OnThreadStop(); });
}

}  // namespace WinTools
