#include "moduleconfig/RegistryValue.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "moduleconfig/SafeArray.h"
#include "moduleconfig/WideText.h"

namespace ModuleConfig {
namespace {

// The low `width` bytes of the number, extended with zeros to `size`.
struct NumberForm {
  DWORD dwType;
  std::size_t width;
  std::size_t size;
};

std::optional<NumberForm> GetNumberForm(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
    case VT_BOOL:
      return NumberForm{REG_DWORD, 1, 4};
    case VT_I2:
    case VT_UI2:
      return NumberForm{REG_DWORD, 2, 4};
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_HRESULT:
      return NumberForm{REG_DWORD, 4, 4};
    case VT_I8:
    case VT_UI8:
      return NumberForm{REG_QWORD, 8, 8};
    case VT_R4:
      return NumberForm{REG_BINARY, 4, 4};
    case VT_R8:
      return NumberForm{REG_BINARY, 8, 8};
    default:
      return std::nullopt;
  }
}

void WriteNumber(RegValueRef& ref, const NumberForm& form, const VARIANT& value) {
  BYTE bytes[sizeof(value.llVal)] = {};
  std::memcpy(bytes, &value.llVal, form.width);
  RegWriteBytes(ref, form.dwType, {bytes, form.size});
}

void ReadNumber(RegValueRef& ref, const NumberForm& form, VARIANT& value) {
  const auto bytes = RegReadBytes(ref, form.dwType);
  if (!bytes) return;
  if (bytes->size() == form.size) {
    std::memcpy(&value.llVal, bytes->data(), form.size);
  } else {
    ref.status = bytes->size() > form.size ? ERROR_MORE_DATA : ERROR_DATATYPE_MISMATCH;
  }
}

void ReadText(RegValueRef& ref, BSTR& text) {
  char szText[MAX_PATH];
  RegReadString(ref, szText);
  if (ref.status != ERROR_SUCCESS) return;
  SysFreeString(std::exchange(text, CComBSTR(AnsiToWide(szText)).Detach()));
}

void WriteTerminated(RegValueRef& ref, DWORD dwType, const std::string& text) {
  RegWriteBytes(ref, dwType, {reinterpret_cast<const BYTE*>(text.c_str()), text.size() + 1});
}

std::string JoinTexts(const SAFEARRAY* pArray) {
  std::string joined;
  for (ULONG i = 0; i < CountElements(pArray); ++i) {
    joined += CWideText(static_cast<const BSTR*>(pArray->pvData)[i]).GetAnsi();
    joined += '\0';
  }
  return joined;
}

CSafeArrayPtr SplitTexts(std::span<const BYTE> joined) {
  std::vector<CComBSTR> texts;
  while (!joined.empty() && joined.front() != 0) {
    const std::string text(joined.begin(), std::ranges::find(joined, 0));
    texts.emplace_back(AnsiToWide(text));
    joined = joined.subspan(std::min(text.size() + 1, joined.size()));
  }

  CSafeArrayPtr pArray = MakeSafeArray(VT_BSTR, static_cast<ULONG>(texts.size()));
  for (ULONG i = 0; i < CountElements(pArray.get()); ++i) {
    static_cast<BSTR*>(pArray->pvData)[i] = texts[i].Detach();
  }
  return pArray;
}

}  // namespace

void SaveParamToRegistry(RegValueRef& ref, const VARIANT* pValue) {
  if (const auto form = GetNumberForm(pValue->vt)) {
    WriteNumber(ref, *form, *pValue);
  } else if (IsArrayType(pValue->vt)) {
    RegWriteSafeArray(ref, pValue->parray, pValue->vt & VT_TYPEMASK);
  } else if (pValue->vt == VT_BSTR && pValue->bstrVal) {
    RegWriteString(ref, CWideText(pValue->bstrVal).GetAnsi());
  }
}

void LoadParamFromRegistry(RegValueRef& ref, VARIANT* pValue) {
  if (const auto form = GetNumberForm(pValue->vt)) {
    ReadNumber(ref, *form, *pValue);
  } else if (IsArrayType(pValue->vt)) {
    RegReadSafeArray(ref, &pValue->parray, pValue->vt & VT_TYPEMASK);
  } else if (pValue->vt == VT_BSTR) {
    ReadText(ref, pValue->bstrVal);
  }
}

void RegWriteBytes(RegValueRef& ref, DWORD dwType, std::span<const BYTE> data) {
  ref.status =
      RegSetValueExA(ref.hKey, ref.szName, 0, dwType, data.data(), static_cast<DWORD>(data.size()));
}

std::optional<std::vector<BYTE>> RegReadBytes(RegValueRef& ref, DWORD dwType) {
  std::vector<BYTE> data;
  DWORD dwStoredType = REG_NONE;
  DWORD dwSize = MAX_PATH;
  do {
    data.resize(dwSize);
    ref.status =
        RegQueryValueExA(ref.hKey, ref.szName, nullptr, &dwStoredType, data.data(), &dwSize);
  } while (ref.status == ERROR_MORE_DATA && dwSize > data.size());

  if (ref.status == ERROR_SUCCESS && dwStoredType != dwType) ref.status = ERROR_DATATYPE_MISMATCH;
  if (ref.status != ERROR_SUCCESS) return std::nullopt;
  data.resize(dwSize);
  return data;
}

void RegWriteString(RegValueRef& ref, const char* szText) { WriteTerminated(ref, REG_SZ, szText); }

void RegReadString(RegValueRef& ref, std::span<char, MAX_PATH> text) {
  const auto bytes = RegReadBytes(ref, REG_SZ);
  if (!bytes) return;
  // The value may have been stored without its terminator.
  const std::string stored(bytes->begin(), std::ranges::find(*bytes, 0));
  if (stored.size() < text.size()) {
    WinTools::CopyString(text, stored.c_str());
  } else {
    ref.status = ERROR_MORE_DATA;
  }
}

void RegWriteSafeArray(RegValueRef& ref, const SAFEARRAY* pArray, VARTYPE elementType) {
  if (elementType == VT_BSTR) {
    WriteTerminated(ref, REG_MULTI_SZ, JoinTexts(pArray));
  } else {
    RegWriteBytes(ref, REG_BINARY, GetRawElements(pArray, elementType));
  }
}

void RegReadSafeArray(RegValueRef& ref, SAFEARRAY** ppArray, VARTYPE elementType) {
  const bool bTexts = elementType == VT_BSTR;
  const std::size_t elementSize = GetRawElementSize(elementType);
  if (!bTexts && elementSize == 0) {
    ref.status = ERROR_DATATYPE_MISMATCH;
    return;
  }

  const auto bytes = RegReadBytes(ref, bTexts ? REG_MULTI_SZ : REG_BINARY);
  if (!bytes) return;
  CSafeArrayPtr pArray =
      bTexts ? SplitTexts(*bytes)
             : MakeSafeArray(elementType, static_cast<ULONG>(bytes->size() / elementSize), *bytes);
  if (!pArray) throw std::bad_alloc();
  SafeArrayDestroy(std::exchange(*ppArray, pArray.release()));
}

}  // namespace ModuleConfig
