#pragma once

#include "engine/parsers/BaseParser.h"

namespace Qelcaster::Parsers {

// Takes each sample for one audioMuxElement of ISO/IEC 14496-3 and delivers it, unread and in one
// piece, as a frame. There is nothing to initialise.
class ParserLatm final : public CBaseParser {
 public:
  explicit ParserLatm(IParserHandler* pHandler) : CBaseParser(pHandler, 0) {}

  bool InitParser(const BYTE* /*pData*/, DWORD /*dwLength*/) { return true; }
  bool IsInitialized() const { return true; }

 private:
  const BYTE* ParseData(const CSampleDescr& rest) override {
    m_bWaitingForSync = false;
    DeliverData(rest, QelBlockType::kFrame);
    return rest.pData + rest.dwLength;
  }
};

}  // namespace Qelcaster::Parsers
