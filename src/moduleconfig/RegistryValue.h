#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/Automation.h"

// A VARIANT as one registry value that people can read and edit. Every function leaves its outcome
// in the reference's status. A value of another type or size than the one that is written gives
// ERROR_DATATYPE_MISMATCH, or ERROR_MORE_DATA when it is too long; a failed read leaves its
// destination alone.
namespace ModuleConfig {

struct RegValueRef {
  LSTATUS status = ERROR_SUCCESS;
  HKEY hKey;
  const char* szName;
};

// Types that have no form in the registry are neither written nor read.
void SaveParamToRegistry(RegValueRef& ref, const VARIANT* pValue);
// The type that the VARIANT has is the type that is read.
void LoadParamFromRegistry(RegValueRef& ref, VARIANT* pValue);

void RegWriteBytes(RegValueRef& ref, DWORD dwType, std::span<const BYTE> data);
std::optional<std::vector<BYTE>> RegReadBytes(RegValueRef& ref, DWORD dwType);

void RegWriteString(RegValueRef& ref, const char* szText);
// ERROR_MORE_DATA for a text that does not fit.
void RegReadString(RegValueRef& ref, std::span<char, MAX_PATH> text);

// Arrays of VT_I2 and VT_I4 are REG_BINARY, those of VT_BSTR are REG_MULTI_SZ. Of others only an
// empty value is written. A read destroys the array that it replaces.
void RegWriteSafeArray(RegValueRef& ref, const SAFEARRAY* pArray, VARTYPE elementType);
void RegReadSafeArray(RegValueRef& ref, SAFEARRAY** ppArray, VARTYPE elementType);

}  // namespace ModuleConfig
