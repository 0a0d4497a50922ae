#pragma once

#include "engine/parsers/BaseParser.h"

namespace Qelcaster::Parsers {

constexpr DWORD kTransportPacketSize = 188;  // ISO/IEC 13818-1, 2.4.3.2

// Cuts an MPEG-2 transport stream into its packets, each a frame. Nothing is copied, so a packet
// that lies across samples reaches the handler in pieces.
class CMp2tParser final : public CBaseParser {
 public:
  explicit CMp2tParser(IParserHandler* pHandler) : CBaseParser(pHandler, 0) {}

  // A packet that the stream has cut short is never ended.
  void EndOfStream() override { Reset(); }

 private:
  const BYTE* ParseData(const CSampleDescr& rest) override;

  DWORD m_dwBytesLeft = 0;  // Of the packet that has been started.
};

}  // namespace Qelcaster::Parsers
