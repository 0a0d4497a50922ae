#pragma once

#include "engine/parsers/audio/AudioFrameParser.h"

namespace Qelcaster::Parsers {

// Cuts AMR or AMR-WB speech in the storage format of RFC 4867, 5.3. A frame is one header byte,
// which is also its auxiliary record, and the speech bytes of all channels. The format has no sync
// word, so any byte with a known frame type is taken for a header.
class CAmrParser final : public CAudioFrameParser {
 public:
  static constexpr DWORD kHeaderSize = 1;

  explicit CAmrParser(IParserHandler* pHandler);

  void SetFormat(DWORD dwChannels, bool bWideBand);
  // At least 1.
  DWORD GetChannels() const { return m_dwChannels; }

 private:
  DWORD ReadFrameLength(std::span<const BYTE> header) override;
  void OnStartCode(const CSampleDescr& frame) override;

  DWORD m_dwChannels = 1;
  bool m_bWideBand = false;
};

}  // namespace Qelcaster::Parsers
