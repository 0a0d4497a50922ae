#include "moduleconfig/SafeArray.h"

#include <algorithm>

namespace ModuleConfig {

ULONG CountElements(const SAFEARRAY* pArray) { return pArray ? pArray->rgsabound[0].cElements : 0; }

std::span<BYTE> GetRawElements(const SAFEARRAY* pArray, VARTYPE elementType) {
  if (!pArray) return {};
  return {static_cast<BYTE*>(pArray->pvData),
          CountElements(pArray) * GetRawElementSize(elementType)};
}

CSafeArrayPtr MakeSafeArray(VARTYPE elementType, ULONG ulCount, std::span<const BYTE> raw) {
  SAFEARRAYBOUND bound = {.cElements = ulCount, .lLbound = 0};
  CSafeArrayPtr pArray(SafeArrayCreate(elementType, 1, &bound));
  const std::span<BYTE> elements = GetRawElements(pArray.get(), elementType);
  std::copy_n(raw.begin(), std::min(raw.size(), elements.size()), elements.begin());
  return pArray;
}

}  // namespace ModuleConfig
