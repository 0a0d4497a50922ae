/*
 * Converts between UTF-16 and ANSI and holds small text helpers. The conversions into a buffer
 * first build a complete string, then cut it with CopyTerminated, which CopyString shares.
 */
#include "wintools/Strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

template <class Char>
Char* CopyTerminated(const std::basic_string<Char>& text, std::span<Char> destination) {
  // copy returns the number of characters copied, which is also the terminator's index: "hello" in
  // a buffer of 4 becomes "hel". An empty buffer is not touched.
  if (!destination.empty()) destination[text.copy(destination.data(), destination.size() - 1)] = 0;
  return destination.data();
}

}  // namespace

char* WideToAnsi(const wchar_t* szSource, char* szDestination, std::size_t capacity,
                 UINT codePage) {
  return CopyTerminated(WideToAnsi(szSource ? szSource : L"", codePage), {szDestination, capacity});
}

wchar_t* AnsiToWide(const char* szSource, wchar_t* szDestination, std::size_t capacity) {
  return CopyTerminated(AnsiToWide(szSource ? szSource : ""), {szDestination, capacity});
}

std::string WideToAnsi(std::wstring_view text, UINT codePage) {
  const auto convert = [&](char* pOut, std::size_t capacity) {
    return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), pOut,
                               static_cast<int>(capacity), nullptr, nullptr);
  };
  // The first call measures and the second fills. The length is passed explicitly, so no
  // terminator is counted, and an empty text or a failure measures 0.
  std::string result(convert(nullptr, 0), '\0');
  convert(result.data(), result.size());
  return result;
}

std::wstring AnsiToWide(std::string_view text, UINT codePage) {
  const auto convert = [&](wchar_t* pOut, std::size_t capacity) {
    return MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), pOut,
                               static_cast<int>(capacity));
  };
  std::wstring result(convert(nullptr, 0), L'\0');
  convert(result.data(), result.size());
  return result;
}

namespace WinTools {

std::string MakeString(const char* szText) { return szText ? szText : ""; }

std::string MakeString(const wchar_t* szText) {
  char szBuffer[MAX_PATH];
  return WideToAnsi(szText, szBuffer, MAX_PATH);
}

std::wstring MakeWideString(const char* szText) {
  wchar_t szBuffer[MAX_PATH];
  return AnsiToWide(szText, szBuffer, MAX_PATH);
}

HRESULT CopyString(std::span<char> destination, const char* szSource) {
  // Copying comes before the check, so a null source still leaves an empty, terminated text in the
  // buffer.
  CopyTerminated(MakeString(szSource), destination);
  return szSource && !destination.empty() ? S_OK : E_INVALIDARG;
}

HRESULT CopyString(std::span<char> destination, const wchar_t* szSource) {
  // Null is handed on as null, because MakeString would make it an empty text and the error would
  // be lost.
  return CopyString(destination, szSource ? MakeString(szSource).c_str() : nullptr);
}

// From ",,a,b" with "," it returns "a" and leaves "b". An empty result means that nothing but
// delimiters was left, and the text is then empty.
std::string TakeToken(std::string& text, std::string_view delimiters) {
  text.erase(0, text.find_first_not_of(delimiters));
  std::string token = text.substr(0, text.find_first_of(delimiters));
  text.erase(0, token.size() + 1);
  return token;
}

HRESULT TakeToken(std::string& text, std::string_view delimiters, std::span<char> token) {
  // The token is gone from the text even when the buffer cuts it.
  return CopyString(token, TakeToken(text, delimiters).c_str());
}

HRESULT RemoveSpaces(std::string& text) {
  std::erase(text, ' ');
  return S_OK;
}

std::string FormatString(const char* szFormat, ...) {
  std::va_list arguments;
  va_start(arguments, szFormat);
  const int nLength = std::vsnprintf(nullptr, 0, szFormat, arguments);
  va_end(arguments);

  // An error from vsnprintf is negative and becomes an empty text.
  std::string text(std::max(nLength, 0), '\0');
  // The first pass used up the argument list, so it is started again. The extra character in the
  // size below is for the terminator, which lands on the string's own.
  va_start(arguments, szFormat);
  std::vsnprintf(text.data(), text.size() + 1, szFormat, arguments);
  va_end(arguments);
  return text;
}

}  // namespace WinTools
