#pragma once

#include "engine/rtcp/QelRtcpSender.h"

namespace Qelcaster::rtcp {

// The BYE of RFC 3550, 6.6, without a reason. In all reports but a source's last it is empty.
class QelRtcpBaySender : public QelRtcpSender {
 private:
  void Build(QelRtcpContext& context, bool bBye) override;
};

}  // namespace Qelcaster::rtcp
