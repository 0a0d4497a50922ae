#include "engine/packetizers/PacketizerTable.h"

#include <vector>

#include "engine/packetizers/QelMp2tPacketizer.h"
#include "engine/packetizers/QelSimplePacketizer.h"

namespace Qelcaster::Paketizers {

void RegisterPacketizers(CQelModuleFactory& factory) {
  using Type = QelStreamType;
  const std::vector unparsed = {Type::kMpeg1System, Type::kMpeg2Program, Type::kUnknown};
  const std::vector raw = {QelTransport::kUdp, QelTransport::kTcp};
  const std::vector rtp = {QelTransport::kRtpOverUdp, QelTransport::kRtpOverTcp};

  const struct {
    const char* szName;
    CQelModuleFactory::CreateFunction pfnCreate;
    std::vector<QelStreamType> types;
    std::vector<QelTransport> transports;
  } rows[] = {
      {"Simple packetizer", CreateModule<CQelSimplePacketizer>, unparsed, raw},
      {"Simple RTP packetizer", CreateModule<CQelSimpleRtpPacketizer>, unparsed, rtp},
      {"Mp2t UDP packetizer", CreateModule<CQelMp2tUdpPacketizer>, {Type::kMpeg2Transport}, raw},
      {"Mp2t RTP packetizer", CreateModule<CQelMp2tRtpPacketizer>, {Type::kMpeg2Transport}, rtp},
  };

  for (const auto& row : rows) {
    for (const QelStreamType type : row.types) {
      for (const QelTransport transport : row.transports) {
        factory.RegisterPacketizer(row.szName, row.pfnCreate, type, transport);
      }
    }
  }
}

}  // namespace Qelcaster::Paketizers
