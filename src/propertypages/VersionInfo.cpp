/*
 * Finds a module by path, by class registration or by handle, and keeps its version as text. The
 * first two ways settle on a path and read the file there; the handle's version comes from the
 * resources of the loaded module.
 */
#include "propertypages/VersionInfo.h"

#include "platform/ComServer.h"
#include "platform/Module.h"
#include "platform/RegKey.h"
#include "wintools/FileVersion.h"
#include "wintools/Strings.h"

namespace QLCProp {

CVersionInfo::CVersionInfo(const char* szPath)
    : m_path(szPath ? szPath : WideToAnsi(GetModulePath(nullptr))) {
  LoadFromFile();
}

CVersionInfo::CVersionInfo(REFCLSID clsid) {
  const std::wstring keyPath = GetClassKeyPath(clsid) + L"\\InprocServer32";
  CRegKey key;
  if (FAILED(key.Open(HKEY_CLASSES_ROOT, keyPath.c_str()))) return;
  m_path = key.QueryString("").value_or("");
  LoadFromFile();
}

CVersionInfo::CVersionInfo(HMODULE hModule) : m_version(WinTools::ReadModuleVersion(hModule)) {}

bool CVersionInfo::LoadFromFile() {
  // An object made from a handle has no path: a reload returns false and leaves its version alone.
  if (m_path.empty()) return false;
  m_version = WinTools::ReadFileVersion(m_path);
  return m_version.has_value();
}

}  // namespace QLCProp
