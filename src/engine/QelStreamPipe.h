#pragma once

#include <string>
#include <vector>

#include "engine/core/QelModuleFactory.h"

namespace Qelcaster {

// One stream: the chain of modules from the input rate control to the sender. Its owner calls the
// operations that change it one at a time; data and status reads come from any thread meanwhile.
//
// The locks, in their order: the entrance, which a sample only passes; the data lock, which it
// holds all the way through, waits included; and the pipe lock, which guards the error text and
// is all that a status read takes. The chain is exchanged under all three.
class CQelStreamPipe final : public IQelBaseModule {
 public:
  ~CQelStreamPipe() override { ReleaseModules(); }

  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  HRESULT EndOfStream() override;
  HRESULT Flush() override { return E_NOTIMPL; }

  HRESULT Initialize(const QelStreamDescr& stream) override;
  // A new transport is accepted only while the pipe is stopped, and builds a new chain.
  HRESULT SetConfig(const qelcaster_config& config) override;
  void SetClock(IQelClock* pClock) override;
  HRESULT SetNext(IQelStream* /*pNext*/) override { return E_NOTIMPL; }
  void SetRtcpControl(IQelRtcpControl* pControl) override;
  void SetLock(CQelPipeLock* /*pLock*/) override {}

  // A module that fails to run or pause leaves the whole chain stopped.
  HRESULT Run(LONGLONG llStartTime) override;
  HRESULT Pause() override;
  // Returns once the streaming thread has left the chain.
  HRESULT Stop() override;

  HRESULT GetLastError(std::string& text) override;
  HRESULT GetAuxInfo(DWORD dwId, std::string& text) override;
  HRESULT GetStatValue(DWORD dwId, VARIANT* pValue) override;

  // Builds the chain for what the pipe has been given; after a failure it has none.
  HRESULT Construct();
  // Stops the pipe and gives it another sender.
  HRESULT ReplaceSender(QelTransport transport);

  const QelStreamDescr& GetStreamDescr() const { return m_stream; }
  void SetError(std::string text);

  // While this is held, new samples wait in front of the pipe.
  CCritSecObj* GetEntranceLock() { return &m_entranceLock; }

 private:
  using Chain = std::vector<ModulePtr>;

  HRESULT CreateModules(const qelcaster_config& config, Chain& chain);
  HRESULT AddModule(ModulePtr pModule, const char* szIfMissing, const qelcaster_config& config,
                    Chain& chain);
  HRESULT ConnectChain(const Chain& chain);
  HRESULT BuildChain(const qelcaster_config& config);
  void ReleaseModules();
  void ExchangeChain(Chain chain);

  template <class Change>
  HRESULT ChangeState(Change change);
  void StopModules();
  HRESULT ConfigureModules(const qelcaster_config& config);

  void PassEntrance();
  // Passes a module's result through, and takes over its text when that is a failure.
  HRESULT CheckModule(IQelBaseModule& module, HRESULT hr);

  QelStreamDescr m_stream;
  CQelRenderConfig m_config;
  IQelClock* m_pClock = nullptr;
  IQelRtcpControl* m_pRtcpControl = nullptr;
  CQelPipeLock m_lockForModules;
  bool m_bStopped = true;

  CCritSecObj m_entranceLock;
  CCritSecObj m_dataLock;
  CCritSecObj m_pipeLock;
  std::string m_error = kNoErrorText;
  Chain m_modules;
};

}  // namespace Qelcaster
