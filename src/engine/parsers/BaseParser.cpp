#include "engine/parsers/BaseParser.h"

#include <algorithm>
#include <new>

#include "logging/Logging.h"

namespace Qelcaster::Parsers {

CBaseParser::CBaseParser(IParserHandler* pHandler, DWORD dwBufferSize)
    : m_pHandler(pHandler), m_pBuffer(new BYTE[dwBufferSize]), m_dwCapacity(dwBufferSize) {}

void CBaseParser::AddSample(const CSampleDescr& sample) {
  for (CSampleDescr rest = sample; rest.dwLength > 0;) {
    const BYTE* pNext = ParseData(rest);
    rest.dwLength -= static_cast<DWORD>(pNext - rest.pData);
    rest.pData = pNext;
  }
}

void CBaseParser::Reset() {
  m_bWaitingForSync = true;
  m_bKeyFrameSeen = false;
  m_llUnitCTS = 0;
  m_llUnitDTS = 0;
  m_dwUsed = 0;
}

HRESULT CBaseParser::OnDrop(QelDropMode dropMode) {
  m_dropMode = dropMode;
  CBaseParser::Reset();
  return S_OK;
}

void CBaseParser::DeliverData(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo,
                              DWORD dwAuxSize) {
  if (block.dwLength == 0) return;
  StartBlock(block, type, pAuxInfo, dwAuxSize);
  // The handler may have reset the parser from within either call.
  if (!m_bWaitingForSync) AddToBlock(block.pData, block.dwLength);
  if (!m_bWaitingForSync) EndBlock(type);
}

void CBaseParser::StartBlock(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo,
                             DWORD dwAuxSize) {
  if (m_pHandler) m_pHandler->OnStartBlock(block, type, pAuxInfo, dwAuxSize);
}

void CBaseParser::AddToBlock(const BYTE* pData, DWORD dwLength) {
  if (m_pHandler) m_pHandler->OnData(pData, dwLength);
}

void CBaseParser::EndBlock(QelBlockType type) {
  if (m_pHandler) m_pHandler->OnEndBlock(type);
}

bool CBaseParser::AppendData(const BYTE* pData, DWORD dwLength) {
  const ULONGLONG ullNeeded = ULONGLONG{m_dwUsed} + dwLength;
  if (ullNeeded > kMaxUnitSize || (ullNeeded >= m_dwCapacity && !Grow(ullNeeded))) {
    LOG_ERROR("Skip unit - no room for %.0f bytes", static_cast<double>(ullNeeded));
    return false;
  }
  std::copy_n(pData, dwLength, m_pBuffer.get() + m_dwUsed);
  m_dwUsed += dwLength;
  return true;
}

bool CBaseParser::Grow(ULONGLONG ullNeeded) {
  const auto dwCapacity = static_cast<DWORD>(ullNeeded + ullNeeded / 10);
  std::unique_ptr<BYTE[]> pBuffer(new (std::nothrow) BYTE[dwCapacity]);
  if (!pBuffer) return false;
  std::copy_n(m_pBuffer.get(), m_dwUsed, pBuffer.get());
  m_pBuffer = std::move(pBuffer);
  m_dwCapacity = dwCapacity;
  return true;
}

void CBaseParser::TruncateCollected(DWORD dwLength) { m_dwUsed = std::min(m_dwUsed, dwLength); }

}  // namespace Qelcaster::Parsers
