#pragma once

#include "engine/parsers/StartCodeParser.h"
#include "engine/parsers/h263/H263PicHeader.h"

namespace Qelcaster::Parsers {

// Cuts H.263 and H.263+ into pictures. Each is delivered without the two zero bytes that its start
// code begins with, as RFC 4629 sends it. A picture whose header cannot be read is dropped.
class CH263Parser final : public CStartCodeParser {
 public:
  explicit CH263Parser(IParserHandler* pHandler);

  void Reset() override;

 private:
  void ParseHeaders(const CSampleDescr& picture, DWORD dwStartCode) override;
  void DeliverPicture(const CSampleDescr& picture);

  CH263PicHeader m_header;
};

}  // namespace Qelcaster::Parsers
