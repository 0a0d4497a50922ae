#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string_view>
#include <utility>

// Owns a BSTR. Constructing and copying throw std::bad_alloc when memory runs out.
class CComBSTR {
 public:
  CComBSTR() = default;
  explicit CComBSTR(std::wstring_view text);
  CComBSTR(const CComBSTR& other);
  CComBSTR(CComBSTR&& other) noexcept : m_text(other.Detach()) {}
  ~CComBSTR() { SysFreeString(m_text); }
  CComBSTR& operator=(CComBSTR other) noexcept {
    std::swap(m_text, other.m_text);
    return *this;
  }

  BSTR Get() const { return m_text; }
  std::wstring_view View() const { return {m_text, SysStringLen(m_text)}; }
  bool operator==(const CComBSTR& other) const { return View() == other.View(); }

  // For an out parameter: what was held is freed first.
  BSTR* operator&() {
    SysFreeString(Detach());
    return &m_text;
  }

  void Attach(BSTR text) { SysFreeString(std::exchange(m_text, text)); }
  [[nodiscard]] BSTR Detach() { return std::exchange(m_text, nullptr); }

 private:
  BSTR m_text = nullptr;
};

// Owns what a VARIANT holds. Constructing and copying throw std::bad_alloc when memory runs out.
class CComVariant : public VARIANT {
 public:
  CComVariant() : VARIANT{} {}
  explicit CComVariant(int value);
  explicit CComVariant(unsigned long value);
  explicit CComVariant(float value);
  explicit CComVariant(std::wstring_view text);
  CComVariant(const CComVariant& other);
  CComVariant(CComVariant&& other) noexcept : VARIANT(other.Detach()) {}
  ~CComVariant() { VariantClear(this); }
  CComVariant& operator=(CComVariant other) noexcept {
    std::swap<VARIANT>(*this, other);
    return *this;
  }

  [[nodiscard]] VARIANT Detach() { return std::exchange<VARIANT>(*this, {}); }
};

// Copies a text into a block from CoTaskMemAlloc, for a COM method to hand to its caller.
HRESULT CopyToTaskMem(std::wstring_view text, LPWSTR* ppCopy);
