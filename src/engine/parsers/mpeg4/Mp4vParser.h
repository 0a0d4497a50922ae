#pragma once

#include "engine/parsers/StartCodeParser.h"
#include "engine/parsers/mpeg4/Mp4VOPHeader.h"

namespace Qelcaster::Parsers {

// Cuts MPEG-4 video into headers and VOPs. In a stream with resync markers, a VOP's parts are its
// video packets. A VOP whose header cannot be read is dropped, and none can without the header of
// its layer; as a stream need not repeat that, it outlasts Reset and OnDrop.
class CMp4vParser final : public CStartCodeParser {
 public:
  explicit CMp4vParser(IParserHandler* pHandler);

  // Learns the layer from a decoder configuration, of which nothing is delivered.
  void ReadDecoderConfig(std::span<const BYTE> block);

  void Reset() override;

 private:
  bool IsSignificant(DWORD dwStartCode) const override;
  void ParseHeaders(const CSampleDescr& unit, DWORD dwStartCode) override;

  void ReadHeader(std::span<const BYTE> unit, DWORD dwStartCode);
  void DeliverVOP(const CSampleDescr& unit);
  void SplitVOP(const CSampleDescr& vop);

  CMp4VOSHeader m_vosHeader;
  CMp4VOHeader m_voHeader;
  CMp4VOLHeader m_volHeader;
  CMp4GOVHeader m_govHeader;
  CMp4VOPHeader m_vopHeader;
};

}  // namespace Qelcaster::Parsers
