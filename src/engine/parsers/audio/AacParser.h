#pragma once

#include "engine/parsers/audio/AudioFrameParser.h"

namespace Qelcaster::Parsers {

// Takes each sample for one raw AAC access unit and delivers it, unread and in one piece, as a
// frame. It can also cut a stream of ADTS frames, but no accepted media type calls for that.
class CAacParser final : public CAudioFrameParser {
 public:
  explicit CAacParser(IParserHandler* pHandler);

  // Selects raw access units. False for fewer bytes than an AudioSpecificConfig has.
  bool InitParser(const BYTE* pData, DWORD dwLength);
  bool IsInitialized() const { return m_bInitialized; }
  // Until the next InitParser or Reset. The frames keep their headers.
  void SelectAdtsMode();

  void Reset() override;

 private:
  const BYTE* ParseData(const CSampleDescr& rest) override;
  const BYTE* ParseRawStream(const CSampleDescr& rest);
  DWORD ReadFrameLength(std::span<const BYTE> header) override;

  bool m_bInitialized = false;
  bool m_bAdtsMode = false;
};

}  // namespace Qelcaster::Parsers
