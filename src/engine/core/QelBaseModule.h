#pragma once

#include <atomic>
#include <string>

#include "engine/core/QelModule.h"

namespace Qelcaster {

enum class QelModuleState { kStopped = 0, kPaused = 1, kRunning = 2 };

// What all modules have in common. The module lock is held for the whole of SetConfig and guards
// the last error. State, start time and clock may be read from any thread; the rest is set before
// data flows.
class CQelBaseModule : public IQelBaseModule {
 public:
  HRESULT Flush() override;
  HRESULT EndOfStream() override { return S_OK; }

  HRESULT Initialize(const QelStreamDescr& stream) override;
  HRESULT SetConfig(const qelcaster_config& config) override;
  void SetClock(IQelClock* pClock) override { m_pClock = pClock; }
  HRESULT SetNext(IQelStream* pNext) override;
  void SetRtcpControl(IQelRtcpControl* pControl) override { m_pRtcpControl = pControl; }
  void SetLock(CQelPipeLock* pLock) override { m_pPipeLock = pLock; }

  HRESULT Run(LONGLONG llStartTime) override;
  HRESULT Pause() override;
  HRESULT Stop() override;

  HRESULT GetLastError(std::string& text) override;
  HRESULT GetAuxInfo(DWORD /*dwId*/, std::string& /*text*/) override { return E_NOTIMPL; }
  HRESULT GetStatValue(DWORD /*dwId*/, VARIANT* /*pValue*/) override { return S_FALSE; }

 protected:
  // Anything but S_OK keeps the configuration from OnChangeConfig.
  virtual HRESULT ValidateConfig(const qelcaster_config& config) = 0;
  virtual void OnChangeConfig(const qelcaster_config& config) = 0;

  void SetLastError(std::string text);
  // Sets the last error and gives E_FAIL.
  HRESULT Fail(std::string text);

  const QelStreamDescr& GetStream() const { return m_stream; }
  QelStreamCategory GetCategory() const { return GetStreamCategory(m_stream.type); }
  IQelStream* GetNext() const { return m_pNext; }
  IQelClock* GetClock() const { return m_pClock; }
  IQelRtcpControl* GetRtcpControl() const { return m_pRtcpControl; }
  LONGLONG GetStartTime() const { return m_llStartTime; }
  bool IsModuleStopped() const { return m_state == QelModuleState::kStopped; }
  bool IsModuleRunning() const { return m_state == QelModuleState::kRunning; }

  CCritSecObj m_moduleLock;

 private:
  QelStreamDescr m_stream{.dwChannels = 2};
  IQelStream* m_pNext = nullptr;
  IQelRtcpControl* m_pRtcpControl = nullptr;
  CQelPipeLock* m_pPipeLock = nullptr;
  std::atomic<IQelClock*> m_pClock = nullptr;
  std::atomic<QelModuleState> m_state = QelModuleState::kStopped;
  std::atomic<LONGLONG> m_llStartTime = 0;
  std::string m_lastError = kNoErrorText;
};

}  // namespace Qelcaster
