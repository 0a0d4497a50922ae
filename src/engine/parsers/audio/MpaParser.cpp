/*
 * Tells the base class how long an MPEG audio frame is by reading each four-byte window as a
 * header; a window that is none gives 0, which keeps the search going.
 */
#include "engine/parsers/audio/MpaParser.h"

#include "engine/parsers/audio/MpaHeader.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kBufferSize = 50'000;

}  // namespace

CMpaParser::CMpaParser(IParserHandler* pHandler)
    : CAudioFrameParser(pHandler, kBufferSize, CMpaHeader::kSize) {}

DWORD CMpaParser::ReadFrameLength(std::span<const BYTE> header) {
  CMpaHeader reader;
  const bool bRead = reader.ParseHeader(WinTools::LoadBigEndian<CMpaHeader::kSize>(header.data()));
  return bRead ? reader.GetFrameLength() : 0;
}

}  // namespace Qelcaster::Parsers
