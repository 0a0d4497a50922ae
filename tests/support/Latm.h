#pragma once

#include "support/Clip.h"

namespace Support {

// A clip of plain AAC as a filter delivers it in LATM with the configuration out of band, which
// is what "cpresent=0" announces (RFC 3016, 4.1): the configuration block is a StreamMuxConfig,
// and each sample an audioMuxElement with one access unit (ISO/IEC 14496-3, 1.7.3).
Clip ToLatm(Clip aac);

}  // namespace Support
