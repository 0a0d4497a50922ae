/*
 * Wraps the module's configuration interface for tests, with values as text and saved state as
 * bytes. Reads go through Check, which throws on failure, while Set hands its HRESULT back so that
 * a test can examine a refusal. MakeStream and GetContent carry bytes into and out of the COM
 * streams that Load and Save need.
 */
#include "support/Parameters.h"

#include <stdexcept>

#include "wintools/Strings.h"

namespace Support {
namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) throw std::runtime_error(WinTools::FormatString("failed with 0x%lX", hr));
}

}  // namespace

std::string ToText(const VARIANT& value) {
  CComVariant text;
  if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) return "?";
  // The length comes from the BSTR itself, so the text may be empty or contain null characters.
  return WideToAnsi({text.bstrVal, SysStringLen(text.bstrVal)});
}

CComPtr<IStream> MakeStream(const Bytes& content) {
  CComPtr<IStream> pStream;
  // TRUE makes the stream free its memory when it is released.
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
  if (!content.empty())
    Check(pStream->Write(content.data(), static_cast<ULONG>(content.size()), nullptr));
  // Writing leaves the position at the end, and a reader must start at the first byte.
  Check(pStream->Seek({}, STREAM_SEEK_SET, nullptr));
  return pStream;
}

Bytes GetContent(IStream* pStream) {
  STATSTG status;
  // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
  Check(pStream->Stat(&status, STATFLAG_NONAME));
  Check(pStream->Seek({}, STREAM_SEEK_SET, nullptr));
  Bytes content(status.cbSize.LowPart);
  if (!content.empty()) Check(pStream->Read(content.data(), status.cbSize.LowPart, nullptr));
  return content;
}

CComPtr<IParamConfig> Parameters::operator[](const GUID& id) const {
  CComPtr<IParamConfig> pParam;
  Check(m_pConfig->GetParamConfig(&id, &pParam));
  return pParam;
}

std::vector<GUID> Parameters::GetIds() const {
  long lCount = 0;
  // The first call, without an array, asks only for the count; the second fills an array of that
  // size.
  Check(m_pConfig->EnumParams(&lCount, nullptr));
  std::vector<GUID> ids(lCount);
  Check(m_pConfig->EnumParams(&lCount, ids.data()));
  return ids;
}

HRESULT Parameters::Set(const GUID& id, int nValue) const {
  const CComVariant value(nValue);
  return m_pConfig->SetValue(&id, &value);
}

HRESULT Parameters::Set(const GUID& id, std::wstring_view text) const {
  const CComVariant value(text);
  return m_pConfig->SetValue(&id, &value);
}

std::string Parameters::Get(const GUID& id) const {
  CComVariant value;
  Check(m_pConfig->GetValue(&id, &value));
  return ToText(value);
}

std::string Parameters::GetPending(const GUID& id) const {
  CComVariant value;
  Check((*this)[id]->GetValue(&value, FALSE));
  return ToText(value);
}

Bytes Parameters::Save() const {
  const CComPtr<IStream> pStream = MakeStream();
  // FALSE leaves the dirty flag as it was, so saving here does not change what IsDirty answers.
  Check(m_pConfig->Save(pStream, FALSE));
  return GetContent(pStream);
}

}  // namespace Support
