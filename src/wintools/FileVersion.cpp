/*
 * Reads the version resource of a file on disk or of a loaded module. Both ways end in
 * FormatFileVersion, which gets a raw block of its own and formats the fixed information at its
 * root.
 */
#include "wintools/FileVersion.h"

#include <vector>

#include "wintools/Strings.h"

namespace WinTools {
namespace {

// Takes a block of its own because VerQueryValueA may write to it.
std::optional<std::string> FormatFileVersion(std::vector<BYTE> block) {
  void* pValue = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(block.data(), "\\", &pValue, &size) || size < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(pValue);
  return FormatString("%u.%u.%u.%u", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                      HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
}

}  // namespace

std::optional<std::string> ReadFileVersion(const std::string& path) {
  const DWORD dwSize = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  std::vector<BYTE> block(dwSize);
  // A size of 0 means that no version information was found.
  if (dwSize == 0 || !GetFileVersionInfoA(path.c_str(), 0, dwSize, block.data())) {
    return std::nullopt;
  }
  return FormatFileVersion(std::move(block));
}

std::optional<std::string> ReadModuleVersion(HMODULE hModule) {
  const HRSRC hResource = FindResourceA(hModule, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
  if (!hResource) return std::nullopt;
  const auto* pData = static_cast<const BYTE*>(LockResource(LoadResource(hModule, hResource)));
  if (!pData) return std::nullopt;
  // The resource lies in the module's own image, so it is copied and there is nothing to free.
  return FormatFileVersion({pData, pData + SizeofResource(hModule, hResource)});
}

}  // namespace WinTools
