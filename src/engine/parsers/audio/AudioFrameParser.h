#pragma once

#include <vector>

#include "engine/parsers/BaseParser.h"

namespace Qelcaster::Parsers {

// Cuts a stream in which every frame begins with a header that tells its length. Bytes that begin
// no header are skipped. A frame is delivered in one piece when the byte after it arrives, with
// the times of the sample that completed its header.
class CAudioFrameParser : public CBaseParser {
 public:
  void EndOfStream() override;
  void Reset() override;
  HRESULT OnDrop(QelDropMode dropMode) override;

 protected:
  CAudioFrameParser(IParserHandler* pHandler, DWORD dwBufferSize, DWORD dwHeaderSize);

  const BYTE* ParseData(const CSampleDescr& rest) override;

  // With the header. Less than the header's own size when these bytes are no header.
  virtual DWORD ReadFrameLength(std::span<const BYTE> header) = 0;
  // Delivers the frame that ends where the next header is due.
  virtual void OnStartCode(const CSampleDescr& frame) { DeliverData(frame, QelBlockType::kFrame); }

 private:
  const BYTE* FindHeader(const CSampleDescr& rest);
  void Collect(const BYTE* pData, DWORD dwLength);
  void DeliverFrameIfComplete();
  void SearchAgain();

  const DWORD m_dwHeaderSize;
  std::vector<BYTE> m_window;  // While searching, the last bytes seen: at most a header's worth.
  DWORD m_dwFrameLength = 0;
};

}  // namespace Qelcaster::Parsers
