#pragma once

#include <windows.h>

#include <array>
#include <span>
#include <vector>

#include "engine/parsers/BaseParser.h"
#include "engine/parsers/StartCodeScanner.h"
#include "engine/parsers/h264/H264AccessUnit.h"
#include "engine/parsers/h264/H264ParamSetTable.h"

namespace Qelcaster::Parsers {

// Cuts H.264, behind start codes or behind lengths, into access units. Each is a frame whose parts
// are its NAL units; the auxiliary record of a part is its first byte. The work buffer holds the
// NAL units of the access unit back to back, and after them the one that is being collected.
class CH264Parser final : public CBaseParser, private IH264ConfigManager {
 public:
  static constexpr DWORD kDefaultSizeLength = 4;

  explicit CH264Parser(IParserHandler* pHandler);

  // Tells the form of the stream from its first bytes or from its configuration block, and resets
  // the parser. False for fewer than three bytes; then, as without this call, the first sample
  // decides. Either way, each length in the stream has dwSizeLength bytes.
  bool InitParser(const BYTE* pData, DWORD dwLength, DWORD dwSizeLength);
  bool IsInitialized() const { return m_bInitialized; }

  // The parameter sets that receivers get by other means. They apply now and after each Reset.
  void SetConfigBlock(std::span<const BYTE> block);
  // Whether parameter sets are delivered like other NAL units. The parser turns this on by itself
  // at the first that is not in the configuration block, since receivers have no other source.
  void SetSeparateParamSets(bool bSeparate) { m_bSeparateParamSets = bSeparate; }

  void EndOfStream() override;
  // Parameter sets outlive a reset: a source may send them only once.
  void Reset() override;
  HRESULT OnDrop(QelDropMode dropMode) override;

 private:
  const SeqParameterSet* GetSeqParameterSet() override { return m_pActiveSps; }
  const PicParameterSet* GetPicParameterSet(DWORD dwID) override;
  bool ActivateSeqParamSet(DWORD dwID);
  bool ActivatePicParamSet(DWORD dwID);

  const BYTE* ParseData(const CSampleDescr& rest) override;
  const BYTE* ReadHead(const CSampleDescr& rest);
  const BYTE* ReadAnnexB(const CSampleDescr& rest);
  const BYTE* ReadLengthField(const CSampleDescr& rest);
  const BYTE* ReadBody(const CSampleDescr& rest);
  void LoseSync();

  void BeginNalUnit(const CSampleDescr& sample);
  void Collect(const BYTE* pBegin, const BYTE* pEnd);
  void SkipNalUnit();
  std::span<const BYTE> GetCurrentNalUnit();
  void TruncateNalUnit(std::size_t length);

  // Each Process function of a type returns whether the NAL unit is kept.
  void ProcessNalUnit();
  bool ProcessByType(NalHeader nal);
  bool ProcessSlice(NalHeader nal);
  bool ProcessSei();
  bool ProcessParamSet();
  ParamSetUpdate StoreParamSet(std::span<const BYTE> unit);
  void StoreConfigBlock();

  void DeliverPicture();
  void DeliverAcessUnit();

  bool m_bInitialized = false;
  bool m_bAnnexB = true;
  DWORD m_dwSizeLength = kDefaultSizeLength;

  CStartCodeScanner m_scanner;
  // A length field, or the head of the stream, as far as it has come.
  std::array<BYTE, kDefaultSizeLength> m_field = {};
  DWORD m_dwFieldBytes = 0;
  DWORD m_dwBodyBytesLeft = 0;

  std::vector<BYTE> m_configBlock;
  bool m_bSeparateParamSets = false;
  CH264ParamSetTable<CH264SeqParamSet> m_seqParamSets;
  CH264ParamSetTable<CH264PicParamSet> m_picParamSets;
  const SeqParameterSet* m_pActiveSps = nullptr;
  const PicParameterSet* m_pActivePps = nullptr;

  CH264AccessUnit m_accessUnit{this};
  CH264SeiPicTiming m_picTiming{this};  // Of the access unit; clear when it has none.
};

}  // namespace Qelcaster::Parsers
