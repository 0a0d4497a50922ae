// A parameter stream is a format id, the container's version and a count of records. A record is a
// parameter's id, its stored value and its visible flag.

#include <algorithm>
#include <map>
#include <utility>

#include "moduleconfig/ModuleConfig.h"
#include "moduleconfig/RegistryValue.h"
#include "moduleconfig/StorageIO.h"
#include "platform/RegKey.h"

namespace ModuleConfig {
namespace {

constexpr GUID kStreamFormat = {
    0x9C1416CB, 0xD532, 0x4C53, {0xA0, 0x51, 0x1B, 0x6E, 0x59, 0xC6, 0x8E, 0xD3}};
constexpr ULONG kStreamHeaderSize = sizeof(GUID) + 2 * sizeof(DWORD);
constexpr wchar_t kStreamName[] = L"SaveToRegistry";

struct Record {
  CComVariant value;
  bool bVisible = false;
};

bool HasRegistryValue(const CBaseParam& param) {
  return param.IsPersistent() && !param.IsReadOnly() && param.GetLabel();
}

}  // namespace

STDMETHODIMP CModuleConfig::GetSizeMax(ULARGE_INTEGER* pSize) {
  if (!pSize) return E_POINTER;
  pSize->QuadPart = kStreamHeaderSize;
  for (const auto& pParam : m_params) {
    if (!pParam->IsReadOnly()) pSize->QuadPart += pParam->GetStreamSize();
  }
  return S_OK;
}

STDMETHODIMP CModuleConfig::Save(IStream* pStream, BOOL /*bClearDirty*/) {
  if (!pStream) return E_POINTER;
  const CAutoLock lock(GetChangeLock());
  CStreamIO stream(pStream);
  const auto nWritable = std::ranges::count(m_params, false, &CBaseParam::IsReadOnly);
  stream.WriteGuid(kStreamFormat).WriteDword(m_dwVersion).WriteDword(static_cast<DWORD>(nWritable));

  for (const auto& pParam : m_params) {
    if (pParam->IsReadOnly()) continue;
    // A parameter that has no value is saved as VT_EMPTY.
    CComVariant value;
    if (pParam->GetValue(&value, TRUE) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    stream.WriteGuid(pParam->GetId()).WriteVariant(value).WriteBool(pParam->IsVisible());
  }
  return stream.GetResult();
}

STDMETHODIMP CModuleConfig::Load(IStream* pStream) {
  if (!pStream) return E_POINTER;
  {
    const CAutoLock lock(GetChangeLock());
    const DWORD dwVersion = m_dwVersion;
    if (const HRESULT hr = CatchAll([&] { return LoadPendingValues(pStream); }); FAILED(hr)) {
      m_dwVersion = dwVersion;
      return hr;
    }
  }
  return CommitChanges(nullptr);
}

HRESULT CModuleConfig::LoadPendingValues(IStream* pStream) {
  CStreamIO stream(pStream);
  GUID format = {};
  DWORD dwCount = 0;
  RETURN_IF_FAILED(stream.ReadGuid(format).ReadDword(m_dwVersion).ReadDword(dwCount).GetResult());
  if (format != kStreamFormat || IsVersionUnsupported()) return E_FAIL;

  // Nothing is set before the stream has proved whole.
  std::map<CBaseParam*, Record> records;
  for (DWORD i = 0; i < dwCount; ++i) {
    GUID id = {};
    Record record;
    RETURN_IF_FAILED(
        stream.ReadGuid(id).ReadVariant(record.value).ReadBool(record.bVisible).GetResult());
    if (CBaseParam* pParam = FindParam(&id)) records[pParam] = std::move(record);
  }

  for (const auto& pParam : m_params) {
    const auto found = records.find(pParam.get());
    if (found == records.end()) continue;
    // A value that the parameter refuses does not keep the others from loading.
    if (pParam->IsPersistent()) pParam->SetValue(&found->second.value, FALSE);
    pParam->LoadVisible(found->second.bVisible);
  }
  return S_OK;
}

STDMETHODIMP CModuleConfig::SaveToRegistry(HKEY hRoot, LPCOLESTR szKey, BOOL bReadable) {
  if (!szKey) return E_POINTER;
  return CatchAll([&] {
    return bReadable ? SaveToRegistryReadable(hRoot, szKey) : SaveToRegistryBinary(hRoot, szKey);
  });
}

STDMETHODIMP CModuleConfig::LoadFromRegistry(HKEY hRoot, LPCOLESTR szKey, BOOL bReadable) {
  if (!szKey) return E_POINTER;
  return CatchAll([&] {
    return bReadable ? LoadFromRegistryReadable(hRoot, szKey)
                     : LoadFromRegistryBinary(hRoot, szKey);
  });
}

// Writes every value that it can, and reports the first that it could not.
HRESULT CModuleConfig::SaveToRegistryReadable(HKEY hRoot, const wchar_t* szKey) {
  CRegKey key;
  RETURN_IF_FAILED(key.Create(hRoot, szKey));

  const CAutoLock lock(GetChangeLock());
  LSTATUS firstStatus = ERROR_SUCCESS;
  for (const auto& pParam : m_params) {
    CComVariant value;
    if (!HasRegistryValue(*pParam) || pParam->GetValue(&value, TRUE) != S_OK) continue;
    RegValueRef ref = {.hKey = key.Get(), .szName = pParam->GetLabel()};
    SaveParamToRegistry(ref, &value);
    if (firstStatus == ERROR_SUCCESS) firstStatus = ref.status;
  }
  return HRESULT_FROM_WIN32(firstStatus);
}

HRESULT CModuleConfig::LoadFromRegistryReadable(HKEY hRoot, const wchar_t* szKey) {
  CRegKey key;
  RETURN_IF_FAILED(key.Create(hRoot, szKey, KEY_READ));

  const CAutoLock lock(GetChangeLock());
  for (const auto& pParam : m_params) {
    // The default gives the type to read.
    CComVariant value;
    if (!HasRegistryValue(*pParam) || FAILED(pParam->GetDefValue(&value))) continue;
    RegValueRef ref = {.hKey = key.Get(), .szName = pParam->GetLabel()};
    LoadParamFromRegistry(ref, &value);
    if (ref.status == ERROR_SUCCESS) pParam->SetValue(&value, FALSE);
  }
  return S_OK;
}

HRESULT CModuleConfig::SaveToRegistryBinary(HKEY hRoot, const wchar_t* szKey) {
  CStorageIO storage;
  if (const CStreamIO stream = storage.CreateStream(kStreamName); stream.Get()) {
    RETURN_IF_FAILED(Save(stream.Get(), FALSE));
  } else {
    return E_OUTOFMEMORY;
  }
  // The stream is closed by now, as it must be to be opened again.
  return StorageToRegistry(storage, hRoot, szKey);
}

HRESULT CModuleConfig::LoadFromRegistryBinary(HKEY hRoot, const wchar_t* szKey) {
  CStorageIO storage = StorageFromRegistry(hRoot, szKey);
  const CStreamIO stream = storage.OpenStream(kStreamName);
  return stream.Get() ? Load(stream.Get()) : E_UNEXPECTED;
}

}  // namespace ModuleConfig
