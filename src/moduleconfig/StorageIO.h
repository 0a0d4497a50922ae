#pragma once

#include "moduleconfig/StreamIO.h"

namespace ModuleConfig {

// Null when there is no memory for one.
CComPtr<IStorage> CreateMemoryStorage();

// Named streams in a compound file in memory, which copies of the wrapper share.
class CStorageIO {
 public:
  IStorage* Get() const { return m_pStorage; }

  // After a failure the wrapper has no stream.
  CStreamIO CreateStream(const wchar_t* szName);
  CStreamIO OpenStream(const wchar_t* szName);

  HRESULT LoadFromFile(const wchar_t* szPath);
  HRESULT SaveToFile(const wchar_t* szPath) const;

 private:
  CComPtr<IStorage> m_pStorage = CreateMemoryStorage();
};

// Each stream becomes a binary value of its name, and the key keeps no other value.
HRESULT StorageToRegistry(CStorageIO& storage, HKEY hRoot, const wchar_t* szKey);
// Each value becomes a stream, an empty one unless the value is binary. A missing key is created.
CStorageIO StorageFromRegistry(HKEY hRoot, const wchar_t* szKey);

}  // namespace ModuleConfig
