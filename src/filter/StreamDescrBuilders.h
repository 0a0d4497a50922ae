#pragma once

#include <optional>

#include "engine/core/QelStreamDescr.h"
#include "filter/QelSettings.h"
#include "platform/MediaType.h"

namespace QLC {

// What the engine needs to know of a connection; nothing for a media type that it cannot send.
// Whatever lengths the format block declares, nothing outside it is read.
std::optional<Qelcaster::QelStreamDescr> BuildStreamDescr(const CMediaType& type,
                                                          const CQelSettings& settings);

// For a stream whose id the settings leave at 0.
DWORD MakeRandomStreamId();

}  // namespace QLC
