#pragma once

#include "engine/core/QelModuleFactory.h"

namespace Qelcaster::Paketizers {

// Registers every packetizer for the stream types and transports that it serves.
void RegisterPacketizers(CQelModuleFactory& factory);

}  // namespace Qelcaster::Paketizers
