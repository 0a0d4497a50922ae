/*
 * Reads the header of each picture that the start code search cuts out, then delivers the picture
 * under the time that the header gives it. The header object outlives the picture, because its
 * stream time builds on earlier ones.
 */
#include "engine/parsers/h263/H263Parser.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kWorkBufferSize = 500'000;

// H.263, 5.1.1: sixteen zeros, then 1000 00.
constexpr StartCodePattern kPictureStartCode = {0xFC, 0x80};
constexpr DWORD kZeroBytes = 2;

}  // namespace

CH263Parser::CH263Parser(IParserHandler* pHandler)
    : CStartCodeParser(pHandler, kWorkBufferSize, kPictureStartCode) {}

void CH263Parser::Reset() {
  CStartCodeParser::Reset();
  m_header.Reset();
}

void CH263Parser::ParseHeaders(const CSampleDescr& picture, DWORD /*dwStartCode*/) {
  m_header.Clear();
  if (!m_header.Read(picture.Bytes(), picture.llCTS)) return;

  m_bKeyFrameSeen |= m_header.pictureType == H263PictureType::kI;
  // Tested only after the header is read, so that stream time keeps advancing while pictures are
  // dropped.
  if (!IsDropping()) DeliverPicture(picture);
}

void CH263Parser::DeliverPicture(const CSampleDescr& picture) {
  DeliverData({picture.pData + kZeroBytes, picture.dwLength - kZeroBytes,
               m_header.GetTime(GetTimeSource()), picture.llDTS},
              QelBlockType::kFrame);
}

}  // namespace Qelcaster::Parsers
