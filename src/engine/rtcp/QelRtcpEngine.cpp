#include "engine/rtcp/QelRtcpEngine.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/rtcp/ReportInterval.h"

namespace Qelcaster::rtcp {
namespace {

// Less than the shortest interval, so a new source need not wake the thread.
constexpr DWORD kLongestSleepMs = 1000;

// Not the time of day: setting that must neither silence the reports nor bring on a burst.
LONGLONG Now() { return static_cast<LONGLONG>(GetTickCount64()) * kUnitsPerMillisecond; }

}  // namespace

QelRtcpEngine::QelRtcpEngine(const qelcaster_config& config) : m_config(config) {
  m_report.AddSrSender();
  m_report.AddSdesSender();
  m_report.AddBaySender();
}

QelRtcpEngine::~QelRtcpEngine() { Stop(); }

void QelRtcpEngine::SetConfig(const qelcaster_config& config) {
  const CAutoLockCS lock(&m_lock);
  m_config = config;
}

qelcaster_config QelRtcpEngine::GetConfig() {
  const CAutoLockCS lock(&m_lock);
  return m_config;
}

HRESULT QelRtcpEngine::Start() {
  if (!IsRunning()) {
    const CAutoLockCS lock(&m_lock);
    for (const ContextPtr& pContext : m_contexts) ScheduleNext(*pContext);
  }
  return CThreadCtrl::Start();
}

HRESULT QelRtcpEngine::StopAndSendBye() {
  Stop();
  const CAutoLockCS lock(&m_lock);
  for (const ContextPtr& pContext : m_contexts) pContext->ExecuteAction(true);
  return S_OK;
}

// Senders are opened and closed outside the lock: a name to resolve or a client that has stalled
// must not hold up the reports of the other sources.
IQelRtcpControl::Source QelRtcpEngine::AddSource(const QelStreamDescr& stream) {
  try {
    auto pContext = std::make_unique<QelRtcpContext>(GetConfig(), stream);
    const CAutoLockCS lock(&m_lock);
    ScheduleNext(*pContext);
    return m_contexts.emplace_back(std::move(pContext)).get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void QelRtcpEngine::RemoveSource(Source source) {
  ContextPtr pRemoved;  // Outlives the lock.
  const CAutoLockCS lock(&m_lock);
  const auto it = std::ranges::find(m_contexts, source, &ContextPtr::get);
  if (it == m_contexts.end()) return;
  pRemoved = std::move(*it);
  m_contexts.erase(it);
}

void QelRtcpEngine::UpdateStats(Source source, const QelRtpPacketStats& stats) {
  if (source) static_cast<QelRtcpContext*>(source)->OnPacketSent(stats);
}

HRESULT QelRtcpEngine::process() {
  WaitForStop(SendDueReport());
  return S_OK;
}

DWORD QelRtcpEngine::SendDueReport() {
  const CAutoLockCS lock(&m_lock);
  if (m_contexts.empty()) return kLongestSleepMs;

  QelRtcpContext& next = **std::ranges::min_element(m_contexts, {}, &QelRtcpContext::GetDueTime);
  if (const LONGLONG llLeft = next.GetDueTime() - Now(); llLeft > 0) {
    return std::min<LONGLONG>(llLeft / kUnitsPerMillisecond + 1, kLongestSleepMs);
  }
  next.ExecuteAction(false);
  ScheduleNext(next);
  return 0;
}

// Counted from now, so that a source that joins late or a machine that has slept has no reports
// to catch up on.
void QelRtcpEngine::ScheduleNext(QelRtcpContext& context) {
  const ReportLoad load = {m_report.GetSize(), m_contexts.size(), m_config.dwMaxRtcpBitrate};
  const double spread = std::uniform_real_distribution(kMinSpread, kMaxSpread)(m_random);
  context.Schedule(m_report, Now() + GetReportInterval(load, !context.HasReported(), spread));
}

}  // namespace Qelcaster::rtcp
