#pragma once

#include <windows.h>

#include "engine/core/SampleDescr.h"

namespace Qelcaster {

enum class QelBlockType : DWORD {
  kHeader = 1,     // A unit that is not part of a picture: a header or a stored configuration.
  kFramePart = 3,  // A slice, NAL unit or video packet. It comes inside an open frame.
  kFrame = 4,      // A picture, access unit, audio frame or transport packet.
};

namespace Parsers {

// Receives the units that a parser finds. A frame has either bytes of its own or whole frame
// parts between its start and its end. A handler must not feed the parser that is calling it.
class IParserHandler {
 public:
  // Each parser says what its auxiliary record is, if it has one.
  virtual void OnStartBlock(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo,
                            DWORD dwAuxSize) = 0;
  // The bytes of a block may come in several calls.
  virtual void OnData(const BYTE* pData, DWORD dwLength) = 0;
  virtual void OnEndBlock(QelBlockType type) = 0;

 protected:
  ~IParserHandler() = default;
};

}  // namespace Parsers
}  // namespace Qelcaster
