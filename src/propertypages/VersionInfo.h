#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace QLCProp {

// The version of a file, in the form in which a page shows it.
class CVersionInfo {
 public:
  // Null stands for the host's executable.
  explicit CVersionInfo(const char* szPath);
  // The in-process server that is registered for a class.
  explicit CVersionInfo(REFCLSID clsid);
  explicit CVersionInfo(HMODULE hModule);

  // Reads the file again.
  bool LoadFromFile();
  std::string GetVersionString() const { return m_version.value_or("Unknown"); }

 private:
  std::string m_path;
  std::optional<std::string> m_version;
};

}  // namespace QLCProp
