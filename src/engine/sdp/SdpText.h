#pragma once

#include <windows.h>

#include <string>

#include "engine/sdp/QelSdpData.h"

namespace Qelcaster::sdp {

// Replaces `text` by the session's description. Lines end in a bare line feed, and a line break
// within a value becomes a blank. Without a connection address the text ends where that line
// would be, and the result is S_FALSE.
HRESULT MakeSDP(const CQelSdpData& session, std::string& text);

}  // namespace Qelcaster::sdp
