#pragma once

#include <string>
#include <string_view>

#include "engine/rtcp/QelRtcpSender.h"

namespace Qelcaster::rtcp {

// The source description of RFC 3550, 6.5, with the CNAME as its only item.
class QelRtcpSdesSender : public QelRtcpSender {
 public:
  // Takes the name of this computer, so Windows Sockets must have been started.
  QelRtcpSdesSender();
  // The name is cut to the 255 bytes that an item holds.
  explicit QelRtcpSdesSender(std::string_view cname);

 private:
  void Build(QelRtcpContext& context, bool bBye) override;

  const std::string m_cname;
};

}  // namespace Qelcaster::rtcp
