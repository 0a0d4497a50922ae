#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/ComPtr.h"
#include "platform/MediaType.h"

namespace ModuleConfig {

// Little-endian values to and from a stream, which copies of the wrapper share. Reads and writes
// chain: after the first one that fails or falls short the rest do nothing, and GetResult tells.
// What a failed read leaves in its destination is valid but means nothing.
class CStreamIO {
 public:
  explicit CStreamIO(IStream* pStream = nullptr)
      : m_pStream(pStream), m_hr(pStream ? S_OK : E_FAIL) {}
  static CStreamIO CreateInMemory();

  IStream* Get() const { return m_pStream; }
  HRESULT GetResult() const { return m_hr; }

  CStreamIO& WriteWord(WORD wValue) { return Write(&wValue, sizeof(wValue)); }
  CStreamIO& WriteDword(DWORD dwValue) { return Write(&dwValue, sizeof(dwValue)); }
  CStreamIO& WriteBool(bool bValue) { return WriteDword(bValue); }
  CStreamIO& WriteGuid(const GUID& guid) { return Write(&guid, sizeof(guid)); }
  // The type, then a number's bytes, an array, nothing for an interface, or else a text.
  CStreamIO& WriteVariant(const VARIANT& value);
  CStreamIO& WriteSafeArray(const SAFEARRAY* pArray, VARTYPE elementType);
  CStreamIO& WriteMediaType(const AM_MEDIA_TYPE& type);
  CStreamIO& WriteAnsiString(const char* szText);

  CStreamIO& ReadWord(WORD& wValue) { return Read(&wValue, sizeof(wValue)); }
  CStreamIO& ReadDword(DWORD& dwValue) { return Read(&dwValue, sizeof(dwValue)); }
  CStreamIO& ReadBool(bool& bValue);
  CStreamIO& ReadGuid(GUID& guid) { return Read(&guid, sizeof(guid)); }
  // Whatever was written as a text comes back as a VT_BSTR.
  CStreamIO& ReadVariant(CComVariant& value);
  CStreamIO& ReadSafeArray(CComVariant& array, VARTYPE elementType);
  CStreamIO& ReadMediaType(CMediaType& type);
  // Any other record than a text leaves `text` alone.
  CStreamIO& ReadAnsiString(std::string& text);

  HRESULT Rewind();
  HRESULT SetSize(ULONGLONG ullSize);
  // 0 and empty when the stream does not tell.
  ULONGLONG GetSize() const;
  std::wstring GetName() const;
  // The whole of the other stream, to the present position.
  HRESULT CopyFrom(CStreamIO& source);

  // The whole stream as the REG_BINARY value that has the stream's name.
  HRESULT ToRegistryValue(HKEY hKey);
  HRESULT FromRegistryValue(HKEY hKey);

 private:
  CStreamIO& Write(const void* pData, std::size_t size);
  CStreamIO& WriteText(BSTR text);
  CStreamIO& Read(void* pData, std::size_t size);
  std::vector<BYTE> ReadBlock(ULONGLONG ullSize);
  CStreamIO& ReadText(CComVariant& text);
  CStreamIO& Fail(HRESULT hr);

  CComPtr<IStream> m_pStream;
  HRESULT m_hr;
};

}  // namespace ModuleConfig
