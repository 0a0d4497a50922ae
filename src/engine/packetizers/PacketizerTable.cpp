/*
 * Enters packetizers in the factory from one table. A row holds a name, a create function and
 * lists of stream types and transports, and the loops register the function for each pairing of
 * the two lists. A pair that no row covers, such as kH264 with kUdp, is not registered here.
 */
#include "engine/packetizers/PacketizerTable.h"

#include <vector>

#include "engine/packetizers/LatmRtpPacketizer.h"
#include "engine/packetizers/QelAacRtpPacketizer.h"
#include "engine/packetizers/QelAmrRtpPacketizer.h"
#include "engine/packetizers/QelAvcRtpPacketizer.h"
#include "engine/packetizers/QelH263RtpPacketizer.h"
#include "engine/packetizers/QelMp2tPacketizer.h"
#include "engine/packetizers/QelMp4vRtpPacketizer.h"
#include "engine/packetizers/QelMpaRtpPacketizer.h"
#include "engine/packetizers/QelMpvRtpPacketizer.h"
#include "engine/packetizers/QelSimplePacketizer.h"

namespace Qelcaster::Paketizers {

void RegisterPacketizers(CQelModuleFactory& factory) {
  using Type = QelStreamType;
  // These types go to the simple packetizers. With kUnknown among them, a stream of unrecognised
  // type still has a packetizer on each of the four transports.
  const std::vector unparsed = {Type::kMpeg1System, Type::kMpeg2Program, Type::kUnknown};
  const std::vector raw = {QelTransport::kUdp, QelTransport::kTcp};
  const std::vector rtp = {QelTransport::kRtpOverUdp, QelTransport::kRtpOverTcp};
  // For LATM alone, which no row pairs with kRtpOverTcp.
  const std::vector rtpOverUdp = {QelTransport::kRtpOverUdp};

  // The factory keeps the first entry for a key, so a pair repeated in a later row would stay with
  // the earlier one. Rows may share a class under different names, as the two for MPEG audio do.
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
      {"Mp4v RTP packetizer", CreateModule<CQelMp4vRtpPacketizer>, {Type::kMpeg4Video}, rtp},
      {"AVC RTP packetizer", CreateModule<CQelAvcRtpPacketizer>, {Type::kH264}, rtp},
      {"H263 RTP packetizer", CreateModule<CQelH263RtpPacketizer>, {Type::kH263}, rtp},
      {"AAC RTP packetizer", CreateModule<CQelAacRtpPacketizer>, {Type::kAac}, rtp},
      {"LATM RTP packetizer", CreateModule<LatmRtpPacketizer>, {Type::kLatm}, rtpOverUdp},
      {"AMR RTP packetizer", CreateModule<CQelAmrRtpPacketizer>, {Type::kAmr}, rtp},
      {"Mp1a RTP packetizer", CreateModule<CQelMpaRtpPacketizer>, {Type::kMpeg1Audio}, rtp},
      {"Mp2a RTP packetizer", CreateModule<CQelMpaRtpPacketizer>, {Type::kMpeg2Audio}, rtp},
      {"Mp1v RTP packetizer", CreateModule<CQelMpvRtpPacketizer>, {Type::kMpeg1Video}, rtp},
      {"Mp2v RTP packetizer", CreateModule<CQelMpvRtpPacketizer>, {Type::kMpeg2Video}, rtp},
  };

  for (const auto& row : rows) {
    for (const QelStreamType type : row.types) {
      for (const QelTransport transport : row.transports) {
        // The simple packetizer comes by here six times, for three types on two transports. Its
        // name is entered the first time only, its pairs one by one.
        factory.RegisterPacketizer(row.szName, row.pfnCreate, type, transport);
      }
    }
  }
}

}  // namespace Qelcaster::Paketizers
