/*
 * Reads a module's log settings from one of two places. Load tries the .ini file first, and once
 * that can be opened the registry is not asked, even for keys that the file lacks. Absent numbers
 * count as 0, so a category stays off until it is set.
 */
#include "logging/LogSettings.h"

#include <optional>
#include <string_view>

#include "platform/Handle.h"
#include "platform/RegKey.h"

namespace {

constexpr char kIniSection[] = "Debug";
constexpr char kRegistryRoot[] = "SOFTWARE\\Debug\\";
constexpr char kEnableInRelease[] = "EnableInRelease";
constexpr char kLogToFile[] = "LogToFile";

std::optional<LogSettings> LoadFromIniFile(const std::string& modulePath) {
  const std::size_t extension = modulePath.rfind('.');
  // sizeof counts the terminator, so paths of fewer than 5 characters are refused.
  if (modulePath.size() < sizeof(".ini") || extension == std::string::npos) return std::nullopt;
  const std::string iniPath = modulePath.substr(0, extension) + ".ini";
  // Opened only to learn whether the file is there, since the calls below return their defaults
  // alike for a missing file and a missing key.
  const CHandle iniFile(CreateFileA(iniPath.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!iniFile) return std::nullopt;

  const auto readNumber = [&](const char* szKey) {
    return GetPrivateProfileIntA(kIniSection, szKey, 0, iniPath.c_str());
  };
  LogSettings settings;
  for (std::size_t i = 0; i < kLogCategoryNames.size(); ++i) {
    settings.levels[i] = readNumber(kLogCategoryNames[i]);
  }
  settings.bEnableInRelease = readNumber(kEnableInRelease) != 0;

  char szFilePath[MAX_PATH];
  GetPrivateProfileStringA(kIniSection, kLogToFile, "", szFilePath, MAX_PATH, iniPath.c_str());
  settings.filePath = szFilePath;
  return settings;
}

// Missing values are written, so that whoever opens the key sees what can be set.
LogSettings LoadFromRegistry(const std::string& moduleName) {
  LogSettings settings;
  CRegKey key;
  // Without the key the defaults stand, and they switch every category off.
  if (FAILED(key.Create(HKEY_LOCAL_MACHINE, (kRegistryRoot + moduleName).c_str()))) return settings;

  for (std::size_t i = 0; i < kLogCategoryNames.size(); ++i) {
    const std::optional<DWORD> level = key.QueryDword(kLogCategoryNames[i]);
    if (!level) key.SetDword(kLogCategoryNames[i], 0);
    settings.levels[i] = level.value_or(0);
  }
  settings.bEnableInRelease = key.QueryDword(kEnableInRelease).value_or(0) != 0;

  const std::optional<std::string> filePath = key.QueryString(kLogToFile);
  if (!filePath) key.SetString(kLogToFile, "");
  // Cut to 259 characters, the most that the .ini file can give too.
  settings.filePath = filePath.value_or("").substr(0, MAX_PATH - 1);
  return settings;
}

}  // namespace

LogSettings LogSettings::Load(const std::string& modulePath) {
  if (std::optional<LogSettings> settings = LoadFromIniFile(modulePath)) return *settings;
  return LoadFromRegistry(GetFileName(modulePath.c_str()));
}

// Source paths have forward slashes when the module is cross-compiled.
const char* GetFileName(const char* szPath) {
  // With no separator, npos + 1 wraps to 0 and the whole path is returned. The result points into
  // szPath and is valid only as long as that is.
  return szPath + (std::string_view(szPath).find_last_of("\\/") + 1);
}
