#pragma once

#include <string>

#include "engine/core/QelStreamDescr.h"

namespace Qelcaster::sdp {

// The value of "sprop-parameter-sets" (RFC 6184, 8.1): every parameter set of an H.264 stream's
// decoder configuration in Base64, with commas between. The sets stand behind start codes or
// behind lengths of two bytes. A block that holds no complete one gives an empty text.
std::string GetSpropParameterSets(const QelStreamDescr& stream);

}  // namespace Qelcaster::sdp
