/*
 * Converts a VARIANT to text and back, and looks up the name that a parameter gives a value. Both
 * conversions switch on the variant's type tag, so TextToVariant needs a value that already
 * carries the wanted type: the tag decides how the text is parsed. GetMeaning leaves the work to
 * the parameter and turns a failure into an empty optional.
 */
#include "propertypages/ValueText.h"

#include <cstdlib>
#include <cstring>

#include "wintools/Strings.h"

namespace QLCProp {
namespace {

constexpr char kTrue[] = "True";
constexpr char kFalse[] = "False";

}  // namespace

std::string VariantToText(const VARIANT& value) {
  switch (value.vt) {
    case VT_BSTR:
      // SysStringLen gives 0 for a null BSTR, which therefore becomes an empty text.
      return WideToAnsi({value.bstrVal, SysStringLen(value.bstrVal)});
    case VT_BOOL:
      return value.boolVal ? kTrue : kFalse;
    case VT_I1:
      return std::to_string(value.cVal);
    case VT_UI1:
      return std::to_string(value.bVal);
    case VT_I2:
      return std::to_string(value.iVal);
    case VT_UI2:
      return std::to_string(value.uiVal);
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return std::to_string(value.lVal);
    case VT_I8:
    case VT_UI8:
      return std::to_string(value.llVal);
    case VT_R4:
      return WinTools::FormatString("%.2f", value.fltVal);
    case VT_R8:
      return WinTools::FormatString("%.2f", value.dblVal);
    default:
      return {};
  }
}

void TextToVariant(const std::string& text, CComVariant& value) {
  const char* szText = text.c_str();
  switch (value.vt) {
    case VT_BSTR:
      value = CComVariant(AnsiToWide(text));
      break;
    case VT_BOOL:
      // Whatever is not "true", in any letter case, becomes false, an empty text included.
      value.boolVal = _stricmp(szText, kTrue) == 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      // The narrower integers share the first bytes of the union with lVal, and those hold its low
      // part: 300 stored for VT_UI1 reads back as 44.
      value.lVal = std::strtol(szText, nullptr, 10);
      break;
    case VT_I8:
    case VT_UI8:
      value.llVal = std::strtoll(szText, nullptr, 10);
      break;
    case VT_R4:
      value.fltVal = std::strtof(szText, nullptr);
      break;
    case VT_R8:
    case VT_DATE:
      value.dblVal = std::strtod(szText, nullptr);
      break;
  }
}

std::optional<std::string> GetMeaning(IParamConfig* pParam, const VARIANT& value) {
  CComBSTR meaning;
  if (FAILED(pParam->ValueToMeaning(&value, &meaning))) return std::nullopt;
  return WideToAnsi(meaning.View());
}

}  // namespace QLCProp
