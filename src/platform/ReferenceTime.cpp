#include "platform/ReferenceTime.h"

#include <cstdio>
#include <cstdlib>

std::string FormatReferenceTime(LONGLONG llTime) {
  char szText[32];
  std::snprintf(szText, sizeof(szText), "%s%lld.%07lld sec", llTime < 0 ? "-" : "",
                std::llabs(llTime / kUnitsPerSecond), std::llabs(llTime % kUnitsPerSecond));
  return szText;
}
