#pragma once

#include <windows.h>

#include <atomic>

#include "wintools/Events.h"
#include "wintools/Locks.h"

namespace WinTools {

// A worker thread that calls `process` until it is stopped or a turn fails. Start and Stop may
// come from any thread but the worker's own. A derived class calls Stop in its destructor: by the
// time this one runs, the members that `process` uses are gone.
class CThreadCtrl {
 public:
  // With `bAutoDelete` the object deletes itself when its thread ends.
  explicit CThreadCtrl(bool bAutoDelete = false);
  virtual ~CThreadCtrl();

  // E_FAIL when the thread runs already or cannot be created.
  virtual HRESULT Start();
  // Returns when the thread has ended; for an auto-deleting object, once it has been told to.
  virtual HRESULT Stop();

  bool IsRunning() const { return m_bRunning; }

 protected:
  // One turn of work. A failure or an exception ends the thread.
  virtual HRESULT process() { return E_UNEXPECTED; }
  // A failure ends the thread without a turn and without OnThreadStop.
  virtual HRESULT OnThreadStart() { return S_OK; }
  virtual HRESULT OnThreadStop() { return S_OK; }

  // The first half of Stop, for a class that has to wake its thread from some other wait too.
  void RequestStop();
  // Costs no system call.
  bool IsStopRequested() const { return m_bStopRequested; }
  // Sleeps; true when a stop cut the sleep short.
  bool WaitForStop(DWORD dwMilliseconds) const { return m_stopEvent.Wait(dwMilliseconds); }
  HANDLE GetStopEvent() const { return m_stopEvent.Get(); }

 private:
  static unsigned __stdcall ThreadProc(void* pObject);
  void RunTurns();
  void Join();

  const bool m_bAutoDelete;
  std::atomic<bool> m_bRunning = false;
  std::atomic<bool> m_bStopRequested = false;
  syncObjects::CEventObj m_stopEvent{syncObjects::EventReset::kManual};

  syncObjects::CCritSecObj m_controlLock;  // Serialises Start and Stop.
  syncObjects::CSyncObj m_thread;
};

}  // namespace WinTools
