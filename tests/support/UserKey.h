#pragma once

#include <map>
#include <string>

#include "support/Bytes.h"

namespace Support {

struct RegistryValue {
  static RegistryValue Dword(DWORD dwValue);
  static RegistryValue Text(const std::string& text);

  bool operator==(const RegistryValue&) const = default;

  DWORD dwType;
  Bytes data;
};

// A path under HKEY_CURRENT_USER at which there is nothing before the test, nor after it.
class UserKey {
 public:
  explicit UserKey(std::wstring path);
  ~UserKey();
  UserKey(const UserKey&) = delete;
  UserKey& operator=(const UserKey&) = delete;

  const wchar_t* GetPath() const { return m_path.c_str(); }
  bool Exists() const;

  // Creates the key if need be.
  void Set(const std::string& name, const RegistryValue& value) const;
  std::map<std::string, RegistryValue> GetValues() const;

 private:
  const std::wstring m_path;
};

}  // namespace Support
