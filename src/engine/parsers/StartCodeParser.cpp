#include "engine/parsers/StartCodeParser.h"

#include "wintools/ByteOrder.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kCodeSize = CStartCodeScanner::kCodeSize;

}  // namespace

void CStartCodeParser::EndOfStream() {
  FinishUnit({}, 0);
  m_bWaitingForSync = true;
  m_scanner.Reset();
}

void CStartCodeParser::Reset() {
  CBaseParser::Reset();
  m_scanner.Reset();
}

HRESULT CStartCodeParser::OnDrop(QelDropMode dropMode) {
  m_scanner.Reset();
  return CBaseParser::OnDrop(dropMode);
}

const BYTE* CStartCodeParser::ParseData(const CSampleDescr& rest) {
  const BYTE* const pEnd = rest.pData + rest.dwLength;
  const BYTE* pUncollected = rest.pData;

  for (const BYTE* p = rest.pData; (p = m_scanner.FindNext(p, pEnd));) {
    if (!IsSignificant(m_scanner.GetCode())) continue;
    FinishUnit({pUncollected, p}, kCodeSize);
    OnStartCode(rest);

    if (static_cast<DWORD>(p - rest.pData) >= kCodeSize) {
      pUncollected = p - kCodeSize;
    } else {
      // The code began in an earlier sample, so only the scanner still has it.
      BYTE code[kCodeSize];
      WinTools::StoreBigEndian<kCodeSize>(code, m_scanner.GetCode());
      Collect(code);
      pUncollected = p;
    }
    m_scanner.Reset();
  }
  Collect({pUncollected, pEnd});
  return pEnd;
}

void CStartCodeParser::OnStartCode(const CSampleDescr& sample) {
  m_bWaitingForSync = false;
  m_llUnitCTS = sample.llCTS;
  m_llUnitDTS = sample.llDTS;
}

// The unit is what has been collected and these bytes, less the excess: the next unit's code.
void CStartCodeParser::FinishUnit(std::span<const BYTE> lastBytes, DWORD dwExcess) {
  if (m_bWaitingForSync) return;

  std::span<const BYTE> bytes = lastBytes;
  if (!GetCollected().empty() || bytes.size() > kMaxUnitSize) {
    if (!Collect(lastBytes)) return;
    bytes = GetCollected();
  }
  const DWORD dwLength = static_cast<DWORD>(bytes.size()) - dwExcess;
  ParseHeaders({bytes.data(), dwLength, m_llUnitCTS, m_llUnitDTS},
               WinTools::LoadBigEndian<kCodeSize>(bytes.data()));
  TruncateCollected(0);
}

// A unit for which there is no room is dropped, up to the next start code.
bool CStartCodeParser::Collect(std::span<const BYTE> bytes) {
  if (m_bWaitingForSync) return false;
  if (AppendData(bytes.data(), static_cast<DWORD>(bytes.size()))) return true;
  TruncateCollected(0);
  m_bWaitingForSync = true;
  return false;
}

}  // namespace Qelcaster::Parsers
