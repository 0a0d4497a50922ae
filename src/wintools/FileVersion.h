#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace WinTools {

// The four numbers of a file version, as in "1.0.0.0"; nothing without version information.
std::optional<std::string> ReadFileVersion(const std::string& path);
std::optional<std::string> ReadModuleVersion(HMODULE hModule);

}  // namespace WinTools
