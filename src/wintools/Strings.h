#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Between UTF-16 and the system's ANSI code page, into a buffer of the given capacity in
// characters. The result is always terminated; a text that is too long is cut.
char* WideToAnsi(const wchar_t* szSource, char* szDestination, std::size_t capacity,
                 UINT codePage = CP_ACP);
wchar_t* AnsiToWide(const char* szSource, wchar_t* szDestination, std::size_t capacity);

// The same for texts of any length.
std::string WideToAnsi(std::wstring_view text, UINT codePage = CP_ACP);
std::wstring AnsiToWide(std::string_view text, UINT codePage = CP_ACP);

namespace WinTools {

// Texts from pointers that may be null. Those that convert are cut at MAX_PATH - 1 characters.
std::string MakeString(const char* szText);
std::string MakeString(const wchar_t* szText);
std::wstring MakeWideString(const char* szText);

// Copy a text into a buffer, cut to fit and terminated. E_INVALIDARG when either is missing.
HRESULT CopyString(std::span<char> destination, const char* szSource);
HRESULT CopyString(std::span<char> destination, const wchar_t* szSource);

// Take the first token off `text`, with the delimiters before it and the one after it.
std::string TakeToken(std::string& text, std::string_view delimiters);
HRESULT TakeToken(std::string& text, std::string_view delimiters, std::span<char> token);

// Erases the blanks, and no other white space.
HRESULT RemoveSpaces(std::string& text);

// What printf would print.
[[gnu::format(printf, 1, 2)]] std::string FormatString(const char* szFormat, ...);

}  // namespace WinTools
