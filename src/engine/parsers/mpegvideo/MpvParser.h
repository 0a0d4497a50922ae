#pragma once

#include <bitset>
#include <vector>

#include "engine/parsers/StartCodeParser.h"
#include "engine/parsers/mpegvideo/MpvExtParser.h"
#include "engine/parsers/mpegvideo/MpvHeaders.h"

namespace Qelcaster::Parsers {

// The auxiliary record of every block: what RFC 2250 wants to know of the last picture header.
struct MpvPictureInfo {
  WORD wTemporalReference = 0;
  bool bSequenceHeader = false;  // From a sequence header to the end of the next slice.
  MpvPictureType type = MpvPictureType::kNone;
  bool bFullPelBackward = false;
  BYTE backwardFCode = 0;
  bool bFullPelForward = false;
  BYTE forwardFCode = 0;
};

// Cuts MPEG-1 and MPEG-2 video into headers, and pictures whose parts are their slices. User data
// and the sequence end code are left out. A GOP that comes without a sequence header gets a copy
// of the last one, so that a receiver can join there. As a stream need not have a second one, the
// copy outlasts Reset and OnDrop.
class CMpvParser final : public CStartCodeParser {
 public:
  explicit CMpvParser(IParserHandler* pHandler);

  // Takes the copy from a decoder configuration. It serves until the stream brings its own header.
  void ReadDecoderConfig(std::span<const BYTE> block);

  void EndOfStream() override;
  void Reset() override;
  HRESULT OnDrop(QelDropMode dropMode) override;

 private:
  void ParseHeaders(const CSampleDescr& unit, DWORD dwStartCode) override;

  void OnSequenceHeader(const CSampleDescr& unit);
  void OnGopHeader(const CSampleDescr& unit);
  void OnExtension(const CSampleDescr& unit);
  void OnPictureHeader(const CSampleDescr& unit);
  void OnSlice(const CSampleDescr& unit);
  void ClosePicture();
  void ForgetPicture();

  void StoreHeader(const CSampleDescr& unit);
  void StoreExtension(const CSampleDescr& unit);
  void DeliverStoredHeaders();
  void DeliverHeader(const CSampleDescr& unit);

  CMpvSeqHeader m_seqHeader;
  CMpvGopHeader m_gopHeader;
  CMpvPicHeader m_picHeader;
  CMpvExtParser m_extParser;

  MpvPictureInfo m_info;
  bool m_bInPicture = false;

  // The sequence header, then its extensions.
  std::vector<BYTE> m_store;
  std::bitset<16> m_storedExtensions;  // By identifier.
  bool m_bStoreOpen = false;           // Extensions of the stored header may still follow.
};

}  // namespace Qelcaster::Parsers
