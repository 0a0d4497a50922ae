#pragma once

#include "engine/rtcp/QelRtcpSender.h"

namespace Qelcaster::rtcp {

// The sender report of RFC 3550, 6.4.1, without reception reports. Its NTP field holds the media
// time of the last packet, not the time of day: that is the time which the streams have in common.
class QelRtcpSrSender : public QelRtcpSender {
 public:
  QelRtcpSrSender();

 private:
  void Build(QelRtcpContext& context, bool bBye) override;
};

}  // namespace Qelcaster::rtcp
