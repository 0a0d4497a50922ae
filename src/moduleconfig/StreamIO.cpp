#include "moduleconfig/StreamIO.h"

#include <algorithm>
#include <optional>

#include "moduleconfig/RegistryValue.h"
#include "moduleconfig/SafeArray.h"
#include "platform/Result.h"
#include "wintools/Strings.h"

namespace ModuleConfig {
namespace {

// Memory is taken a step at a time as the data arrives, never on the word of a length field.
constexpr std::size_t kReadStep = 4096;
// An array whose elements are not in the stream has no data to bear its count out.
constexpr DWORD kMaxBlankElements = 4096;

// Nothing for the types that travel as a text.
std::optional<std::size_t> GetValueSize(VARTYPE type) {
  switch (type) {
    case VT_EMPTY:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return 0;
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    default:
      return std::nullopt;
  }
}

}  // namespace

CStreamIO CStreamIO::CreateInMemory() {
  CComPtr<IStream> pStream;
  CreateStreamOnHGlobal(nullptr, TRUE, &pStream);
  return CStreamIO(pStream);
}

CStreamIO& CStreamIO::Fail(HRESULT hr) {
  if (SUCCEEDED(m_hr)) m_hr = hr;
  return *this;
}

CStreamIO& CStreamIO::Write(const void* pData, std::size_t size) {
  if (FAILED(m_hr) || size == 0) return *this;
  ULONG ulWritten = 0;
  const HRESULT hr = m_pStream->Write(pData, static_cast<ULONG>(size), &ulWritten);
  if (FAILED(hr)) return Fail(hr);
  return ulWritten == size ? *this : Fail(STG_E_MEDIUMFULL);
}

CStreamIO& CStreamIO::WriteVariant(const VARIANT& value) {
  WriteWord(value.vt);
  if (IsArrayType(value.vt)) return WriteSafeArray(value.parray, value.vt & VT_TYPEMASK);
  if (const auto size = GetValueSize(value.vt)) return Write(&value.llVal, *size);
  if (value.vt == VT_BSTR) return WriteText(value.bstrVal);

  CComVariant text;
  const HRESULT hr =
      VariantChangeType(&text, const_cast<VARIANT*>(&value), VARIANT_NOVALUEPROP, VT_BSTR);
  return WriteText(SUCCEEDED(hr) ? text.bstrVal : nullptr);
}

// The length counts the terminator, so that 0 can stand for a null text.
CStreamIO& CStreamIO::WriteText(BSTR text) {
  const DWORD dwSize = text ? (SysStringLen(text) + 1) * sizeof(OLECHAR) : 0;
  return WriteDword(dwSize).Write(text, dwSize);
}

CStreamIO& CStreamIO::WriteSafeArray(const SAFEARRAY* pArray, VARTYPE elementType) {
  const std::span<const BYTE> raw = GetRawElements(pArray, elementType);
  return WriteDword(CountElements(pArray)).Write(raw.data(), raw.size());
}

CStreamIO& CStreamIO::WriteMediaType(const AM_MEDIA_TYPE& type) {
  AM_MEDIA_TYPE record = type;
  if (!record.pbFormat) record.cbFormat = 0;
  // Addresses mean nothing to the reader.
  record.pUnk = nullptr;
  record.pbFormat = nullptr;
  return Write(&record, sizeof(record)).Write(type.pbFormat, record.cbFormat);
}

CStreamIO& CStreamIO::WriteAnsiString(const char* szText) {
  return WriteVariant(CComVariant(AnsiToWide(szText)));
}

CStreamIO& CStreamIO::Read(void* pData, std::size_t size) {
  if (FAILED(m_hr) || size == 0) return *this;
  ULONG ulRead = 0;
  const HRESULT hr = m_pStream->Read(pData, static_cast<ULONG>(size), &ulRead);
  if (FAILED(hr)) return Fail(hr);
  return ulRead == size ? *this : Fail(E_FAIL);
}

std::vector<BYTE> CStreamIO::ReadBlock(ULONGLONG ullSize) {
  std::vector<BYTE> block;
  while (SUCCEEDED(m_hr) && block.size() < ullSize) {
    const std::size_t start = block.size();
    block.resize(std::min(start + kReadStep, ullSize));
    Read(&block[start], block.size() - start);
  }
  return block;
}

CStreamIO& CStreamIO::ReadBool(bool& bValue) {
  DWORD dwValue = 0;
  ReadDword(dwValue);
  bValue = dwValue != 0;
  return *this;
}

CStreamIO& CStreamIO::ReadVariant(CComVariant& value) {
  value = {};
  VARTYPE type = VT_EMPTY;
  ReadWord(type);
  if (IsArrayType(type)) return ReadSafeArray(value, type & VT_TYPEMASK);

  const auto size = GetValueSize(type);
  if (!size) return ReadText(value);
  value.vt = type;
  return Read(&value.llVal, *size);
}

CStreamIO& CStreamIO::ReadText(CComVariant& text) {
  text.vt = VT_BSTR;
  DWORD dwSize = 0;
  ReadDword(dwSize);
  if (dwSize % sizeof(OLECHAR) != 0) return Fail(E_FAIL);

  const std::vector<BYTE> block = ReadBlock(dwSize);
  if (FAILED(m_hr) || block.empty()) return *this;
  text.bstrVal =
      SysAllocStringByteLen(reinterpret_cast<const char*>(block.data()), dwSize - sizeof(OLECHAR));
  return text.bstrVal ? *this : Fail(E_OUTOFMEMORY);
}

CStreamIO& CStreamIO::ReadSafeArray(CComVariant& array, VARTYPE elementType) {
  DWORD dwCount = 0;
  ReadDword(dwCount);
  const std::vector<BYTE> raw = ReadBlock(dwCount * GetRawElementSize(elementType));
  if (FAILED(m_hr) || (raw.empty() && dwCount > kMaxBlankElements)) return Fail(E_FAIL);

  CSafeArrayPtr pArray = MakeSafeArray(elementType, dwCount, raw);
  if (!pArray) return Fail(E_FAIL);
  array = {};
  array.vt = VT_ARRAY | elementType;
  array.parray = pArray.release();
  return *this;
}

CStreamIO& CStreamIO::ReadMediaType(CMediaType& type) {
  AM_MEDIA_TYPE record = {};
  Read(&record, sizeof(record));
  std::vector<BYTE> format = ReadBlock(record.cbFormat);
  if (FAILED(m_hr)) return *this;
  record.pUnk = nullptr;
  record.pbFormat = format.data();
  type = CMediaType(record);
  return *this;
}

CStreamIO& CStreamIO::ReadAnsiString(std::string& text) {
  CComVariant value;
  ReadVariant(value);
  if (SUCCEEDED(m_hr) && value.vt == VT_BSTR) {
    text = WideToAnsi({value.bstrVal, SysStringLen(value.bstrVal)});
  }
  return *this;
}

HRESULT CStreamIO::Rewind() {
  return m_pStream ? m_pStream->Seek({}, STREAM_SEEK_SET, nullptr) : E_FAIL;
}

HRESULT CStreamIO::SetSize(ULONGLONG ullSize) {
  return m_pStream ? m_pStream->SetSize({.QuadPart = ullSize}) : E_FAIL;
}

ULONGLONG CStreamIO::GetSize() const {
  STATSTG status = {};
  if (!m_pStream || FAILED(m_pStream->Stat(&status, STATFLAG_NONAME))) return 0;
  return status.cbSize.QuadPart;
}

std::wstring CStreamIO::GetName() const {
  STATSTG status = {};
  if (!m_pStream || FAILED(m_pStream->Stat(&status, STATFLAG_DEFAULT))) return {};
  const CTaskMemPtr<OLECHAR> pName(status.pwcsName);
  return pName ? pName.get() : L"";
}

HRESULT CStreamIO::CopyFrom(CStreamIO& source) {
  RETURN_IF_FAILED(m_hr);
  RETURN_IF_FAILED(source.Rewind());
  return source.m_pStream->CopyTo(m_pStream, {.QuadPart = source.GetSize()}, nullptr, nullptr);
}

HRESULT CStreamIO::ToRegistryValue(HKEY hKey) {
  RETURN_IF_FAILED(Rewind());
  const std::vector<BYTE> data = ReadBlock(GetSize());
  RETURN_IF_FAILED(m_hr);

  const std::string name = WideToAnsi(GetName());
  RegValueRef ref = {.hKey = hKey, .szName = name.c_str()};
  RegWriteBytes(ref, REG_BINARY, data);
  return HRESULT_FROM_WIN32(ref.status);
}

HRESULT CStreamIO::FromRegistryValue(HKEY hKey) {
  RETURN_IF_FAILED(m_hr);
  const std::string name = WideToAnsi(GetName());
  RegValueRef ref = {.hKey = hKey, .szName = name.c_str()};
  const auto data = RegReadBytes(ref, REG_BINARY);
  if (!data) return HRESULT_FROM_WIN32(ref.status);
  return Write(data->data(), data->size()).GetResult();
}

}  // namespace ModuleConfig
