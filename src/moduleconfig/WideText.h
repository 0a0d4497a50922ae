#pragma once

#include <string>

#include "platform/Automation.h"
#include "wintools/Strings.h"

namespace ModuleConfig {

// One text for both the wide and the ANSI calls of Windows. A null pointer is an empty text.
class CWideText {
 public:
  explicit CWideText(const wchar_t* szText) { Assign(szText); }
  explicit CWideText(const char* szText) : m_wide(AnsiToWide(szText ? szText : "")) {}

  void Assign(const wchar_t* szText) { m_wide = szText ? szText : L""; }
  // The whole of a VT_BSTR, with any NUL characters in it.
  void Assign(const VARIANT* pText) { m_wide.assign(pText->bstrVal, SysStringLen(pText->bstrVal)); }

  const std::wstring& GetWide() const { return m_wide; }

  // Valid until the next call.
  const char* GetAnsi() {
    m_ansi = WideToAnsi(m_wide);
    return m_ansi.c_str();
  }

 private:
  std::wstring m_wide;
  std::string m_ansi;
};

}  // namespace ModuleConfig
