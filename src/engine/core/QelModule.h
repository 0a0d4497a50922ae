#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>

#include "engine/core/QelClock.h"
#include "engine/core/QelRenderConfig.h"
#include "engine/core/QelRtcpControl.h"
#include "engine/core/QelStreamDescr.h"
#include "engine/core/QelTime.h"
#include "wintools/Locks.h"

namespace Qelcaster {

using WinTools::syncObjects::CAutoLockCS;
using WinTools::syncObjects::CCritSecObj;

// The id that GetAuxInfo knows.
constexpr DWORD kAuxStatusText = 0;

// The ids that GetStatValue knows.
constexpr DWORD kStatBitrate = 0;      // VT_UI4, bit/s
constexpr DWORD kStatBufferUsage = 1;  // VT_R4, per cent

// The last error of a module or pipe that has had none.
constexpr char kNoErrorText[] = "OK.";

// A lock that a pipe offers to its modules.
struct CQelPipeLock {
  CCritSecObj lock;
};

// The data path: all that a module knows of the next one.
class IQelStream {
 public:
  // The bytes are the caller's again when the call returns. S_FALSE when they were skipped.
  virtual HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) = 0;
  // Discards what is half done, and ends any wait of PutData.
  virtual HRESULT Flush() = 0;

 protected:
  ~IQelStream() = default;
};

// A stage of a stream's pipe, or the pipe itself. It is set up in the order Initialize,
// SetConfig, SetClock, SetRtcpControl, SetLock, SetNext, and owns none of what it is given.
class IQelBaseModule : public IQelStream {
 public:
  virtual HRESULT Initialize(const QelStreamDescr& stream) = 0;
  // A refusal leaves the previous configuration in force and its reason as the last error.
  virtual HRESULT SetConfig(const qelcaster_config& config) = 0;
  virtual void SetClock(IQelClock* pClock) = 0;
  virtual HRESULT SetNext(IQelStream* pNext) = 0;

  virtual HRESULT Run(LONGLONG llStartTime) = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;

  virtual HRESULT GetLastError(std::string& text) = 0;
  virtual HRESULT GetAuxInfo(DWORD dwId, std::string& text) = 0;
  // S_FALSE when the module has no such value.
  virtual HRESULT GetStatValue(DWORD dwId, VARIANT* pValue) = 0;

  virtual void SetRtcpControl(IQelRtcpControl* pControl) = 0;
  virtual void SetLock(CQelPipeLock* pLock) = 0;
  virtual ~IQelBaseModule() = default;

  // No more data will come, so what was held back for more is sent. Called like PutData.
  virtual HRESULT EndOfStream() = 0;
};

inline std::string GetErrorText(IQelBaseModule& module) {
  std::string text;
  module.GetLastError(text);
  return text;
}

}  // namespace Qelcaster
