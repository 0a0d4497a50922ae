#pragma once

#include "engine/parsers/BaseParser.h"
#include "engine/parsers/StartCodeScanner.h"

namespace Qelcaster::Parsers {

// The frame of a parser whose units run from one start code up to the next. Only a unit that
// lies across samples is collected; the others are read where they are.
class CStartCodeParser : public CBaseParser {
 public:
  void EndOfStream() override;
  void Reset() override;
  HRESULT OnDrop(QelDropMode dropMode) override;

 protected:
  CStartCodeParser(IParserHandler* pHandler, DWORD dwBufferSize, StartCodePattern pattern)
      : CBaseParser(pHandler, dwBufferSize), m_scanner(pattern) {}

  // A code that is not significant stays inside the unit in which it is found.
  virtual bool IsSignificant(DWORD /*dwStartCode*/) const { return true; }
  // The unit begins with its start code and has the times of the sample in which that ended.
  virtual void ParseHeaders(const CSampleDescr& unit, DWORD dwStartCode) = 0;

 private:
  const BYTE* ParseData(const CSampleDescr& rest) final;

  void OnStartCode(const CSampleDescr& sample);
  void FinishUnit(std::span<const BYTE> lastBytes, DWORD dwExcess);
  bool Collect(std::span<const BYTE> bytes);

  CStartCodeScanner m_scanner;
};

}  // namespace Qelcaster::Parsers
