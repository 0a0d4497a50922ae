#include "engine/packetizers/QelDump.h"

namespace Qelcaster {

CQelDump::CQelDump(const std::string& path, bool bEnable)
    : m_baseName(path.substr(0, path.rfind('.'))),
      m_extension(path.substr(m_baseName.size())),
      m_bKeepOpen(bEnable),
      m_pFile(bEnable ? std::fopen(path.c_str(), "wb") : nullptr) {}

void CQelDump::Write(const BYTE* pData, DWORD dwLength, bool bContinue) {
  if (!bContinue) {
    ++m_dwFileIndex;
    m_pFile.reset();
  }
  if (!m_pFile) {
    const std::string path = m_baseName + std::to_string(m_dwFileIndex) + m_extension;
    m_pFile.reset(std::fopen(path.c_str(), "ab"));
    if (!m_pFile) m_pFile.reset(std::fopen(path.c_str(), "wb"));
  }
  if (m_pFile) std::fwrite(pData, dwLength, 1, m_pFile.get());
  if (!m_bKeepOpen) m_pFile.reset();
}

void CQelDump::Close(bool bClose) {
  m_dwFileIndex = 0;
  if (bClose) m_pFile.reset();
}

}  // namespace Qelcaster
