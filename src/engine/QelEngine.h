#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/EngineLibrary.h"
#include "engine/QelRenderEngine.h"
#include "engine/QelStreamPipe.h"
#include "engine/QelSyncGroup.h"
#include "engine/rtcp/QelRtcpEngine.h"
#include "engine/sdp/QelSapSender.h"

namespace Qelcaster {

// The pipes of one filter, with the announcement and the RTCP reports of their session. The
// control lock lets one change happen at a time, and can be held for long. The engine lock, taken
// after it and only briefly, guards what is read meanwhile: the list, the error text and the
// configuration.
class CQelEngine final : public IQelRenderEngine {
 public:
  ~CQelEngine() override;

  HRESULT RunEngine() override;
  HRESULT PauseEngine() override;
  HRESULT StopEngine() override;
  HRESULT SetClock(IQelClock* pClock) override;

  IQelBaseModule* AddMediaStream(const QelStreamDescr& stream) override;
  void RemoveMediaStream(IQelBaseModule* pPipe) override;

  HRESULT PutConfig(const qelcaster_config& config) override;

  std::string GetSdpMessage() override { return m_sapSender.GetSdpString(); }
  std::string GetInfo() override;
  HRESULT GetStatValue(DWORD dwId, VARIANT* pValue) override;

  HRESULT Release() override;

  CQelRenderConfig GetConfig();
  // Why the last operation failed, or "OK".
  std::string GetLastError();
  void SetError(std::string text);

 private:
  using PipePtr = std::unique_ptr<CQelStreamPipe>;

  static constexpr char kClearText[] = "OK";

  HRESULT BuildPipe(CQelStreamPipe& pipe, const QelStreamDescr& stream);
  PipePtr TakePipe(const IQelBaseModule* pPipe);
  // Passes a pipe's result through, and takes over its text when that is a failure.
  HRESULT CheckPipe(CQelStreamPipe& pipe, HRESULT hr);

  void ResetConfig();
  HRESULT UpdateAnnounces();
  void UpdateSyncGroup();

  const CEngineLibraryUse m_library;
  CCritSecObj m_controlLock;
  CCritSecObj m_engineLock;

  CQelRenderConfig m_config;
  std::string m_error = kClearText;
  bool m_bRunning = false;

  sdp::CQelSapSender m_sapSender;
  rtcp::QelRtcpEngine m_rtcpEngine{m_config};
  const std::shared_ptr<CQelSyncGroup> m_pSyncGroup = std::make_shared<CQelSyncGroup>();
  // Runs and stops with the engine if there is one. The renderer uses the graph's clock instead.
  std::unique_ptr<CClock> m_pInternalClock;

  std::vector<PipePtr> m_pipes;  // Last, since pipes use the members above until their end.
};

}  // namespace Qelcaster
