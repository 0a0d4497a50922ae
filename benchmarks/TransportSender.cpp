/*
 * Makes the test stream, the loss figure and the running module that the transport stream
 * benchmarks share.
 */
#include "benchmarks/TransportSender.h"

#include "wintools/Strings.h"

namespace Benchmarks {

Support::Bytes MakeTransportStream(std::size_t datagrams) {
  Support::Bytes packet = {0x47, 0x1F, 0xFF, 0x10};
  packet.resize(kTsPacketSize, 0xFF);
  // For 63 datagrams, 63 * 1316 / 188 gives 441 packets.
  return Support::Join(std::vector(datagrams * kDatagramSize / kTsPacketSize, packet));
}

Figure CountLosses(const std::string& name, std::size_t sent, std::size_t arrived) {
  return {name + ", losses",
          WinTools::FormatString("%llu of %llu datagrams arrived", arrived, sent), "all",
          arrived == sent};
}

// The source is already connected when this body starts, and the settings are applied before the
// graph runs.
TransportSender::TransportSender(WORD wPort, QelValue::Switch smoothing) {
  SendTo(wPort, QelValue::kRawUdp);
  Apply(QelParam::kSendAnnounces, QelValue::kOff);
  Apply(QelParam::kBitrateSmoothing, smoothing);
  RunGraph();
}

}  // namespace Benchmarks
