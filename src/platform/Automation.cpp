#include "platform/Automation.h"

#include <new>

CComBSTR::CComBSTR(std::wstring_view text)
    : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  if (!m_text) throw std::bad_alloc();
}

CComBSTR::CComBSTR(const CComBSTR& other) {
  if (other.m_text) *this = CComBSTR(other.View());
}

CComVariant::CComVariant(int value) : CComVariant() {
  vt = VT_INT;
  intVal = value;
}

CComVariant::CComVariant(unsigned long value) : CComVariant() {
  vt = VT_UI4;
  ulVal = value;
}

CComVariant::CComVariant(float value) : CComVariant() {
  vt = VT_R4;
  fltVal = value;
}

CComVariant::CComVariant(std::wstring_view text) : CComVariant() {
  bstrVal = CComBSTR(text).Detach();
  vt = VT_BSTR;
}

CComVariant::CComVariant(const CComVariant& other) : CComVariant() {
  if (FAILED(VariantCopy(this, const_cast<CComVariant*>(&other)))) throw std::bad_alloc();
}

HRESULT CopyToTaskMem(std::wstring_view text, LPWSTR* ppCopy) {
  if (!ppCopy) return E_POINTER;
  *ppCopy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (!*ppCopy) return E_OUTOFMEMORY;
  (*ppCopy)[text.copy(*ppCopy, text.size())] = L'\0';
  return S_OK;
}
