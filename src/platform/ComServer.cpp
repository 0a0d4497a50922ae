#include "platform/ComServer.h"

#include "platform/ComPtr.h"
#include "platform/Module.h"
#include "platform/RegKey.h"
#include "platform/Result.h"

namespace {

class CClassFactory final : public CUnknown, public IClassFactory {
 public:
  explicit CClassFactory(const CFactoryTemplate& entry) : m_entry(entry) {}

  FORWARD_IUNKNOWN_TO_OWNER

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (OfferInterface<IClassFactory>(this, riid, ppv)) return S_OK;
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }

  STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // An aggregating object could never get at the inner IUnknown afterwards.
    if (pOuter && riid != IID_IUnknown) return E_NOINTERFACE;

    return CatchAll([&] {
      HRESULT hr = S_OK;
      CUnknown* pObject = m_entry.pfnCreate(pOuter, &hr);
      if (!pObject) return FAILED(hr) ? hr : E_OUTOFMEMORY;

      // The release destroys the object unless the caller has got a reference by then.
      pObject->NonDelegatingAddRef();
      if (SUCCEEDED(hr)) {
        hr = CatchAll([&] { return pObject->NonDelegatingQueryInterface(riid, ppv); });
      }
      pObject->NonDelegatingRelease();
      return hr;
    });
  }

  STDMETHODIMP LockServer(BOOL bLock) override {
    bLock ? LockModule() : UnlockModule();
    return S_OK;
  }

 private:
  const CFactoryTemplate& m_entry;
};

HRESULT RegisterEntry(const CFactoryTemplate& entry) {
  const std::wstring modulePath = GetModulePath(GetModuleInstance());
  if (modulePath.empty()) return E_FAIL;

  CRegKey classKey;
  RETURN_IF_FAILED(classKey.Create(HKEY_CLASSES_ROOT, GetClassKeyPath(entry.clsid).c_str()));
  RETURN_IF_FAILED(classKey.SetString(L"", entry.szName));

  CRegKey serverKey;
  RETURN_IF_FAILED(serverKey.Create(classKey.Get(), L"InprocServer32"));
  RETURN_IF_FAILED(serverKey.SetString(L"", modulePath));
  RETURN_IF_FAILED(serverKey.SetString(L"ThreadingModel", L"Both"));

  return entry.pSetup ? RegisterFilter(*entry.pSetup) : S_OK;
}

HRESULT UnregisterEntry(const CFactoryTemplate& entry) {
  if (entry.pSetup) RETURN_IF_FAILED(UnregisterFilter(*entry.pSetup));

  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, GetClassKeyPath(entry.clsid).c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

}  // namespace

std::wstring GetClassKeyPath(REFCLSID clsid) {
  wchar_t szClsid[sizeof("{00000000-0000-0000-0000-000000000000}")];
  StringFromGUID2(clsid, szClsid, ARRAYSIZE(szClsid));
  return std::wstring(L"CLSID\\") + szClsid;
}

HRESULT GetClassObject(std::span<const CFactoryTemplate> templates, REFCLSID clsid, REFIID riid,
                       void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const CFactoryTemplate& entry : templates) {
    if (entry.clsid != clsid) continue;
    const CComPtr<IClassFactory> pFactory = new (std::nothrow) CClassFactory(entry);
    return pFactory ? pFactory->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AMovieDllRegisterServer2(std::span<const CFactoryTemplate> templates, bool bRegister) {
  const CComScope com;
  return CatchAll([&] {
    for (const CFactoryTemplate& entry : templates) {
      RETURN_IF_FAILED(bRegister ? RegisterEntry(entry) : UnregisterEntry(entry));
    }
    return S_OK;
  });
}

CComScope::CComScope() : m_hrInitialize(CoInitialize(nullptr)) {}

CComScope::~CComScope() {
  if (SUCCEEDED(m_hrInitialize)) CoUninitialize();
}
