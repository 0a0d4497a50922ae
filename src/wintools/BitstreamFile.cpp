// The one operation of the bit buffer that calls Windows. The parsers use the rest, and they are
// built natively too, for the fuzzer.

#include "platform/Handle.h"
#include "platform/Result.h"
#include "wintools/BitstreamStorage.h"

namespace WinTools {

HRESULT CBitstreamStorage::LoadFromFile(const char* szPath) {
  const CHandle file(CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.Get(), &size) || size.HighPart != 0) return E_FAIL;

  RETURN_IF_FAILED(Allocate(size.LowPart));
  DWORD dwRead = 0;
  ReadFile(file.Get(), GetBuffer(), size.LowPart, &dwRead, nullptr);
  return dwRead == size.LowPart ? S_OK : E_FAIL;
}

}  // namespace WinTools
