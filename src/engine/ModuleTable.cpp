#include "engine/ModuleTable.h"

#include "engine/QelInRateControl.h"
#include "engine/QelOutRateControl.h"
#include "engine/QelSynchronizer.h"
#include "engine/QelTcpSender.h"
#include "engine/QelUdpSender.h"
#include "engine/packetizers/PacketizerTable.h"

namespace Qelcaster {

void RegisterModules(CQelModuleFactory& factory) {
  factory.RegisterModule(kInputRateControlName, CreateModule<CQelRateControlIn>);
  factory.RegisterModule(kOutputRateControlName, CreateModule<CQelRateControlOut>);
  factory.RegisterModule(kSynchronizerName, CreateModule<CQelSynchronizer>);

  Paketizers::RegisterPacketizers(factory);

  for (const QelTransport transport : {QelTransport::kUdp, QelTransport::kRtpOverUdp}) {
    factory.RegisterSender("UDP Sender", CreateModule<CQelUdpSender>, transport);
  }
  for (const QelTransport transport : {QelTransport::kTcp, QelTransport::kRtpOverTcp}) {
    factory.RegisterSender("TCP Sender", CreateModule<CQelTcpSender>, transport);
  }
}

}  // namespace Qelcaster
