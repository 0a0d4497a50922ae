#pragma once

#include <cstring>
#include <optional>
#include <type_traits>

#include "platform/Automation.h"
#include "platform/Result.h"

namespace ModuleConfig {

// clang-format off
template <class T> constexpr VARTYPE kVariantType = VT_ILLEGAL;
template <> inline constexpr VARTYPE kVariantType<signed char> = VT_I1;
template <> inline constexpr VARTYPE kVariantType<unsigned char> = VT_UI1;
template <> inline constexpr VARTYPE kVariantType<short> = VT_I2;
template <> inline constexpr VARTYPE kVariantType<unsigned short> = VT_UI2;
template <> inline constexpr VARTYPE kVariantType<int> = VT_INT;
template <> inline constexpr VARTYPE kVariantType<unsigned> = VT_UINT;
template <> inline constexpr VARTYPE kVariantType<long> = VT_I4;
template <> inline constexpr VARTYPE kVariantType<unsigned long> = VT_UI4;
template <> inline constexpr VARTYPE kVariantType<long long> = VT_I8;
template <> inline constexpr VARTYPE kVariantType<unsigned long long> = VT_UI8;
template <> inline constexpr VARTYPE kVariantType<float> = VT_R4;
template <> inline constexpr VARTYPE kVariantType<double> = VT_R8;
template <> inline constexpr VARTYPE kVariantType<bool> = VT_BOOL;
template <> inline constexpr VARTYPE kVariantType<BSTR> = VT_BSTR;
// clang-format on

// Between a plain value and the VARIANT that carries it. The value and the VARIANT share a BSTR;
// only one that a conversion has made belongs to the caller.
template <class T>
struct VariantTraits {
  static constexpr VARTYPE kType = kVariantType<T>;
  static_assert(kType != VT_ILLEGAL);

  // What the VARIANT held is overwritten, not freed.
  static void ToVariant(VARIANT* pVariant, const T* pValue) {
    *pVariant = {};
    pVariant->vt = kType;
    // The members of a VARIANT's union all start at the same byte.
    std::memcpy(&pVariant->llVal, pValue, sizeof(T));
  }

  // S_FALSE when the VARIANT had to be converted. A failure leaves the value alone.
  static HRESULT FromVariant(T* pValue, const VARIANT* pVariant) {
    if (pVariant->vt == kType) {
      *pValue = Take(*pVariant);
      return S_OK;
    }
    CComVariant converted;
    RETURN_IF_FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(pVariant), 0, kType));
    *pValue = Take(converted.Detach());
    return S_FALSE;
  }

 private:
  static T Take(const VARIANT& variant) {
    if constexpr (std::is_same_v<T, bool>) {
      return variant.boolVal != VARIANT_FALSE;
    } else {
      T value;
      std::memcpy(&value, &variant.llVal, sizeof(T));
      return value;
    }
  }
};

// The value as a T, if it is one or can be converted into one.
template <class T>
std::optional<T> ConvertVariant(const VARIANT* pVariant) {
  T value;
  if (FAILED(VariantTraits<T>::FromVariant(&value, pVariant))) return std::nullopt;
  return value;
}

}  // namespace ModuleConfig
