#pragma once

#include "engine/parsers/audio/AudioFrameParser.h"

namespace Qelcaster::Parsers {

// Finds the frames of MPEG-1 and MPEG-2 audio, layers I to III.
class CMpaParser final : public CAudioFrameParser {
 public:
  explicit CMpaParser(IParserHandler* pHandler);

 private:
  DWORD ReadFrameLength(std::span<const BYTE> header) override;
};

}  // namespace Qelcaster::Parsers
