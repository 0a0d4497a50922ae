#pragma once

#include <memory>
#include <vector>

#include "engine/rtcp/QelRtcpSender.h"

namespace Qelcaster::rtcp {

// The compound packet of RFC 3550, 6.1: the packets of its writers, in the order of their addition.
class QelRtcpCompoundSender : public QelRtcpSender {
 public:
  void AddSrSender();
  void AddSdesSender();
  void AddBaySender();

 private:
  void Build(QelRtcpContext& context, bool bBye) override;
  void AddWriter(std::unique_ptr<QelRtcpSender> pWriter);

  std::vector<std::unique_ptr<QelRtcpSender>> m_writers;
};

}  // namespace Qelcaster::rtcp
