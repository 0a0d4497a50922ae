#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Owns an open registry key.
class CRegKey {
 public:
  CRegKey() = default;
  ~CRegKey() { Close(); }
  CRegKey(const CRegKey&) = delete;
  CRegKey& operator=(const CRegKey&) = delete;

  HRESULT Open(HKEY hParent, const char* szPath, REGSAM access = KEY_READ);
  HRESULT Open(HKEY hParent, const wchar_t* szPath, REGSAM access = KEY_READ);
  HRESULT Create(HKEY hParent, const char* szPath, REGSAM access = KEY_READ | KEY_WRITE);
  HRESULT Create(HKEY hParent, const wchar_t* szPath, REGSAM access = KEY_READ | KEY_WRITE);
  void Close();

  HKEY Get() const { return m_hKey; }

  // Nothing when the value is absent or of another type.
  std::optional<DWORD> QueryDword(const char* szName) const;
  std::optional<std::string> QueryString(const char* szName) const;

  HRESULT SetDword(const char* szName, DWORD dwValue);
  HRESULT SetString(const char* szName, const std::string& value);
  HRESULT SetString(const wchar_t* szName, const std::wstring& value);

 private:
  HKEY m_hKey = nullptr;
};
