#pragma once

#include <memory>
#include <random>
#include <vector>

#include "engine/core/QelRenderConfig.h"
#include "engine/core/QelRtcpControl.h"
#include "engine/rtcp/QelRtcpCompoundSender.h"
#include "engine/rtcp/QelRtcpContext.h"
#include "wintools/ThreadCtrl.h"

namespace Qelcaster::rtcp {

// Sends the reports of all RTP sources, each when it is due, while its thread runs. Sources may
// come and go at any time and on any thread. The lock guards all members and is held while a
// report is sent; UpdateStats does without it, so the streaming thread never waits for a report.
class QelRtcpEngine final : public IQelRtcpControl, public WinTools::CThreadCtrl {
 public:
  explicit QelRtcpEngine(const qelcaster_config& config);
  ~QelRtcpEngine() override;

  // The sources that exist keep their senders as they are.
  void SetConfig(const qelcaster_config& config);

  // The intervals of all sources begin anew.
  HRESULT Start() override;
  // Stops the thread, and sends for every source a last report that ends in a BYE.
  HRESULT StopAndSendBye();

  Source AddSource(const QelStreamDescr& stream) override;
  // The source's port is free again when this returns.
  void RemoveSource(Source source) override;
  void UpdateStats(Source source, const QelRtpPacketStats& stats) override;

 private:
  using ContextPtr = std::unique_ptr<QelRtcpContext>;

  HRESULT process() override;
  // Returns how many milliseconds the thread can sleep.
  DWORD SendDueReport();
  void ScheduleNext(QelRtcpContext& context);
  qelcaster_config GetConfig();

  CCritSecObj m_lock;
  CQelRenderConfig m_config;
  QelRtcpCompoundSender m_report;
  std::vector<ContextPtr> m_contexts;
  std::minstd_rand m_random{std::random_device()()};
};

}  // namespace Qelcaster::rtcp
