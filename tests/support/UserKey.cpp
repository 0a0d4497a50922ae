/*
 * Gives a test its own registry path under the current user, deleted with all its subkeys both
 * before and after use. Values are held as a type and raw bytes, so what was stored can be
 * compared exactly with what Dword and Text build.
 */
#include "support/UserKey.h"

#include <stdexcept>

#include "platform/RegKey.h"

namespace Support {

RegistryValue RegistryValue::Dword(DWORD dwValue) { return {REG_DWORD, BytesOf(dwValue)}; }

RegistryValue RegistryValue::Text(const std::string& text) {
  // The terminator is part of the data: "ab" gives 3 bytes.
  return {REG_SZ, {text.c_str(), text.c_str() + text.size() + 1}};
}

UserKey::UserKey(std::wstring path) : m_path(std::move(path)) {
  // Clears what an interrupted run may have left. The result is ignored, as a missing key is fine.
  RegDeleteTreeW(HKEY_CURRENT_USER, GetPath());
}

UserKey::~UserKey() { RegDeleteTreeW(HKEY_CURRENT_USER, GetPath()); }

bool UserKey::Exists() const { return SUCCEEDED(CRegKey().Open(HKEY_CURRENT_USER, GetPath())); }

void UserKey::Set(const std::string& name, const RegistryValue& value) const {
  CRegKey key;
  if (FAILED(key.Create(HKEY_CURRENT_USER, GetPath())) ||
      RegSetValueExA(key.Get(), name.c_str(), 0, value.dwType, value.data.data(),
                     static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write the registry value " + name);
  }
}

std::map<std::string, RegistryValue> UserKey::GetValues() const {
  std::map<std::string, RegistryValue> values;
  CRegKey key;
  key.Open(HKEY_CURRENT_USER, GetPath());
  for (DWORD i = 0;; ++i) {
    char szName[MAX_PATH];
    BYTE data[8192];
    // Both sizes are overwritten by the call, so they are set again for each value.
    DWORD dwNameSize = sizeof(szName);
    DWORD dwSize = sizeof(data);
    DWORD dwType = REG_NONE;
    // Any result but success ends the listing, be it that no value is left or that one does not
    // fit the buffers.
    if (RegEnumValueA(key.Get(), i, szName, &dwNameSize, nullptr, &dwType, data, &dwSize) !=
        ERROR_SUCCESS) {
      return values;
    }
    values[szName] = {dwType, {data, data + dwSize}};
  }
}

}  // namespace Support
