#pragma once

#include <span>

#include "engine/core/QelModuleFactory.h"

namespace Qelcaster::rtcp {

// What the reports say about a source.
struct QelRtcpStat {
  explicit QelRtcpStat(const QelStreamDescr& stream);

  DWORD dwSsrc;
  DWORD dwClockRate;  // Never 0.
  ULONGLONG ullPacketCount = 0;
  ULONGLONG ullOctetCount = 0;  // With the RTP headers.
  ULONGLONG ullPayloadOctetCount = 0;
  LONGLONG llLastRtpTime = 0;
  DWORD dwLastSequenceNumber = 0;
};

// One RTP source: its counters, its next report, and a sender of its own for the stream's port
// plus one. The lock guards the counters, which the streaming thread feeds; all else is used under
// the lock of the RTCP engine.
class QelRtcpContext {
 public:
  // A report that can be built for any source.
  class Action {
   public:
    virtual ~Action() = default;
    virtual void Execute(QelRtcpContext& context, bool bBye, bool bSend) = 0;
    // The bytes of the report as it was last built.
    virtual DWORD GetSize() const = 0;
  };

  // Opens the sender. A source that gets none exists all the same, and sends nothing.
  QelRtcpContext(const qelcaster_config& config, const QelStreamDescr& stream);
  ~QelRtcpContext();

  void OnPacketSent(const QelRtpPacketStats& packet);
  void ResetStat();
  QelRtcpStat GetStat();

  void Schedule(Action& action, LONGLONG llDueTime);
  LONGLONG GetDueTime() const { return m_llDueTime; }
  // Sends the report that is pending, if there is one.
  void ExecuteAction(bool bBye);
  bool HasReported() const { return m_bReported; }

  void Send(std::span<const BYTE> packet);

 private:
  Action* m_pPendingAction = nullptr;
  LONGLONG m_llDueTime = 0;
  bool m_bReported = false;

  CCritSecObj m_statLock;
  QelRtcpStat m_stat;

  ModulePtr m_pSender;
};

}  // namespace Qelcaster::rtcp
