#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace Qelcaster {

// A debugging aid that writes bytes to a series of numbered files. It reports no failure: where
// the folder does not exist, it does nothing.
class CQelDump {
 public:
  // When enabled, the file at the path itself is created at once, and files stay open.
  CQelDump(const std::string& path, bool bEnable);

  // Appends to the current file, or without `bContinue` to the next one of the series.
  void Write(const BYTE* pData, DWORD dwLength, bool bContinue);
  // Starts the numbering again.
  void Close(bool bClose);

 private:
  struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
  };

  const std::string m_baseName;
  const std::string m_extension;
  const bool m_bKeepOpen;
  DWORD m_dwFileIndex = 0;
  std::unique_ptr<std::FILE, FileCloser> m_pFile;
};

}  // namespace Qelcaster
