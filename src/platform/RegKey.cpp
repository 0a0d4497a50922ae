#include "platform/RegKey.h"

#include <cstring>
#include <utility>

namespace {

// HRESULT_FROM_WIN32 is a macro that would make the call more than once.
HRESULT ToResult(LSTATUS status) { return HRESULT_FROM_WIN32(status); }

}  // namespace

HRESULT CRegKey::Open(HKEY hParent, const char* szPath, REGSAM access) {
  Close();
  return ToResult(RegOpenKeyExA(hParent, szPath, 0, access, &m_hKey));
}

HRESULT CRegKey::Open(HKEY hParent, const wchar_t* szPath, REGSAM access) {
  Close();
  return ToResult(RegOpenKeyExW(hParent, szPath, 0, access, &m_hKey));
}

HRESULT CRegKey::Create(HKEY hParent, const char* szPath, REGSAM access) {
  Close();
  return ToResult(RegCreateKeyExA(hParent, szPath, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  nullptr, &m_hKey, nullptr));
}

HRESULT CRegKey::Create(HKEY hParent, const wchar_t* szPath, REGSAM access) {
  Close();
  return ToResult(RegCreateKeyExW(hParent, szPath, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  nullptr, &m_hKey, nullptr));
}

void CRegKey::Close() {
  if (m_hKey) RegCloseKey(std::exchange(m_hKey, nullptr));
}

std::optional<DWORD> CRegKey::QueryDword(const char* szName) const {
  DWORD dwValue = 0;
  DWORD dwSize = sizeof(dwValue);
  const LSTATUS status =
      RegGetValueA(m_hKey, nullptr, szName, RRF_RT_REG_DWORD, nullptr, &dwValue, &dwSize);
  if (status != ERROR_SUCCESS || dwSize != sizeof(dwValue)) return std::nullopt;
  return dwValue;
}

std::optional<std::string> CRegKey::QueryString(const char* szName) const {
  DWORD dwSize = 0;
  const auto query = [&](char* pBuffer) {
    return RegGetValueA(m_hKey, nullptr, szName, RRF_RT_REG_SZ, nullptr, pBuffer, &dwSize) ==
           ERROR_SUCCESS;
  };
  if (!query(nullptr)) return std::nullopt;

  // The value may have been stored without its terminator.
  std::string value(++dwSize, '\0');
  if (!query(value.data())) return std::nullopt;
  value.resize(std::strlen(value.c_str()));
  return value;
}

HRESULT CRegKey::SetDword(const char* szName, DWORD dwValue) {
  return ToResult(RegSetKeyValueA(m_hKey, nullptr, szName, REG_DWORD, &dwValue, sizeof(dwValue)));
}

HRESULT CRegKey::SetString(const char* szName, const std::string& value) {
  const auto dwSize = static_cast<DWORD>(value.size() + 1);
  return ToResult(RegSetKeyValueA(m_hKey, nullptr, szName, REG_SZ, value.c_str(), dwSize));
}

HRESULT CRegKey::SetString(const wchar_t* szName, const std::wstring& value) {
  const auto dwSize = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return ToResult(RegSetKeyValueW(m_hKey, nullptr, szName, REG_SZ, value.c_str(), dwSize));
}
