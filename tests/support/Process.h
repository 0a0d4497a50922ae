#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace Support {

// What this process holds, to show that something has left nothing behind.
DWORD CountHandles();
DWORD CountThreads();
// What Windows calls private bytes. Wine's own counter has only the pages that have been written
// to.
std::size_t CountPrivateBytes();

// An empty folder that is deleted with all that has been put into it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();

  std::string operator/(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// Empty when there is no such file.
std::string ReadTextFile(const std::string& path);
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace Support
