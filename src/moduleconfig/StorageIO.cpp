#include "moduleconfig/StorageIO.h"

#include "platform/RegKey.h"
#include "platform/Result.h"

namespace ModuleConfig {
namespace {

constexpr DWORD kExclusiveAccess = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// The longest name that the registry allows, and its terminator.
constexpr DWORD kValueNameCapacity = 16'384;

std::vector<std::wstring> ListValues(const CRegKey& key) {
  std::vector<std::wstring> names;
  std::vector<wchar_t> name(kValueNameCapacity);
  for (DWORD i = 0;; ++i) {
    DWORD dwLength = kValueNameCapacity;
    const LSTATUS status =
        RegEnumValueW(key.Get(), i, name.data(), &dwLength, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return names;
    names.emplace_back(name.data(), dwLength);
  }
}

HRESULT WriteStreams(CStorageIO& storage, const CRegKey& key) {
  CComPtr<IEnumSTATSTG> pElements;
  RETURN_IF_FAILED(storage.Get()->EnumElements(0, nullptr, 0, &pElements));
  for (STATSTG element; pElements->Next(1, &element, nullptr) == S_OK;) {
    const CTaskMemPtr<OLECHAR> pName(element.pwcsName);
    if (element.type != STGTY_STREAM) continue;
    RETURN_IF_FAILED(storage.OpenStream(pName.get()).ToRegistryValue(key.Get()));
  }
  return S_OK;
}

HRESULT DeleteOtherValues(CStorageIO& storage, const CRegKey& key) {
  for (const std::wstring& name : ListValues(key)) {
    if (storage.OpenStream(name.c_str()).Get()) continue;
    const LSTATUS status = RegDeleteValueW(key.Get(), name.c_str());
    RETURN_IF_FAILED(HRESULT_FROM_WIN32(status));
  }
  return S_OK;
}

}  // namespace

CComPtr<IStorage> CreateMemoryStorage() {
  CComPtr<ILockBytes> pBytes;
  CComPtr<IStorage> pStorage;
  if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &pBytes))) {
    StgCreateDocfileOnILockBytes(pBytes, STGM_CREATE | kExclusiveAccess, 0, &pStorage);
  }
  return pStorage;
}

CStreamIO CStorageIO::CreateStream(const wchar_t* szName) {
  CComPtr<IStream> pStream;
  if (m_pStorage) m_pStorage->CreateStream(szName, kExclusiveAccess, 0, 0, &pStream);
  return CStreamIO(pStream);
}

CStreamIO CStorageIO::OpenStream(const wchar_t* szName) {
  CComPtr<IStream> pStream;
  if (m_pStorage) m_pStorage->OpenStream(szName, nullptr, kExclusiveAccess, 0, &pStream);
  return CStreamIO(pStream);
}

HRESULT CStorageIO::LoadFromFile(const wchar_t* szPath) {
  CComPtr<IStorage> pFile;
  RETURN_IF_FAILED(
      StgOpenStorage(szPath, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pFile));
  const CComPtr<IStorage> pCopy = CreateMemoryStorage();
  if (!pCopy) return E_OUTOFMEMORY;
  RETURN_IF_FAILED(pFile->CopyTo(0, nullptr, nullptr, pCopy));
  m_pStorage = pCopy;
  return S_OK;
}

HRESULT CStorageIO::SaveToFile(const wchar_t* szPath) const {
  if (!m_pStorage) return E_FAIL;
  CComPtr<IStorage> pFile;
  RETURN_IF_FAILED(StgCreateDocfile(szPath, STGM_CREATE | kExclusiveAccess, 0, &pFile));
  return m_pStorage->CopyTo(0, nullptr, nullptr, pFile);
}

HRESULT StorageToRegistry(CStorageIO& storage, HKEY hRoot, const wchar_t* szKey) {
  if (!storage.Get()) return E_FAIL;
  CRegKey key;
  RETURN_IF_FAILED(key.Create(hRoot, szKey));
  // The old values go only once the new ones are in.
  RETURN_IF_FAILED(WriteStreams(storage, key));
  return DeleteOtherValues(storage, key);
}

CStorageIO StorageFromRegistry(HKEY hRoot, const wchar_t* szKey) {
  CStorageIO storage;
  CRegKey key;
  if (FAILED(key.Create(hRoot, szKey, KEY_READ))) return storage;
  // A value whose name no stream can have is passed over.
  for (const std::wstring& name : ListValues(key)) {
    storage.CreateStream(name.c_str()).FromRegistryValue(key.Get());
  }
  return storage;
}

}  // namespace ModuleConfig
