#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "platform/FilterSetup.h"
#include "platform/Unknown.h"

// One class of an in-process COM server.
struct CFactoryTemplate {
  const wchar_t* szName;
  const CLSID& clsid;
  // Gives an object without a reference, or null; it may leave the reason in `*phr`, or throw.
  CUnknown* (*pfnCreate)(IUnknown* pOuter, HRESULT* phr);
  // Only for a filter.
  const AMOVIESETUP_FILTER* pSetup = nullptr;
};

// Where a class is registered, below HKEY_CLASSES_ROOT.
std::wstring GetClassKeyPath(REFCLSID clsid);

// The body of DllGetClassObject.
HRESULT GetClassObject(std::span<const CFactoryTemplate> templates, REFCLSID clsid, REFIID riid,
                       void** ppv);

// The body of DllRegisterServer and, with `bRegister` false, of DllUnregisterServer.
HRESULT AMovieDllRegisterServer2(std::span<const CFactoryTemplate> templates, bool bRegister);

// Keeps COM initialised on this thread, in whichever apartment the thread already has.
class CComScope {
 public:
  [[nodiscard]] CComScope();
  ~CComScope();
  CComScope(const CComScope&) = delete;
  CComScope& operator=(const CComScope&) = delete;

 private:
  const HRESULT m_hrInitialize;
};
