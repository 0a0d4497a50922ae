#include "filter/QLCFilter.h"
#include "platform/ComServer.h"
#include "platform/Module.h"
#include "propertypages/QelInfoPage.h"
#include "propertypages/QelSettingsPropPage.h"
#include "propertypages/QelcasterAbout.h"
#include "qelcaster/ClassIds.h"

namespace {

constexpr wchar_t kFilterName[] = L"Brenlik Qelcaster";

// In upper case, which MEDIASUBTYPE_dvsd is not.
constexpr GUID kSubtypeDvsd = MakeSubtype("DVSD");

const AMOVIESETUP_MEDIATYPE kInputTypes[] = {
    {&GUID_NULL, &GUID_NULL},
    {&MEDIATYPE_Interleaved, &kSubtypeDvsd},
    {&MEDIATYPE_Interleaved, &MEDIASUBTYPE_dvhd},
    {&MEDIATYPE_Interleaved, &MEDIASUBTYPE_dvsl},
};

const AMOVIESETUP_PIN kPins[] = {{
    .strName = const_cast<LPWSTR>(L"Input"),
    .bRendered = TRUE,
    .bOutput = FALSE,
    .bZero = FALSE,
    .bMany = FALSE,
    .clsConnectsToFilter = &CLSID_NULL,
    .strConnectsToPin = L"",
    .nMediaTypes = ARRAYSIZE(kInputTypes),
    .lpMediaType = kInputTypes,
}};

const AMOVIESETUP_FILTER kFilterSetup = {CLSID_Qelcaster, kFilterName, MERIT_DO_NOT_USE, kPins};

const CFactoryTemplate kTemplates[] = {
    {kFilterName, CLSID_Qelcaster, QLC::QLCFilter::CreateInstance, &kFilterSetup},
    {L"Qelcaster About", CLSID_QelcasterAboutPage, QLCProp::CQelcasterAbout::CreateInstance},
    {L"Qelcaster properties", CLSID_QelcasterSettingsPage,
     QLCProp::CQelSettingsPropPage::CreateInstance},
    {L"Qelcaster information", CLSID_QelcasterInfoPage, QLCProp::CQelInfoPage::CreateInstance},
};

}  // namespace

// Frees the memory that the C++ runtime sets aside, at every load, for exceptions.
namespace __gnu_cxx {
void __freeres() noexcept;
}

// Loading starts nothing: the engine's library comes and goes with the filters.
//
// A host may load and unload the module any number of times, and the runtime that is linked into it
// does not clean up after itself. Once started, its thread library never gives back a TLS index, of
// which a process has 1088, and two handles. So the module uses nothing that starts it: no standard
// threads, locks or streams, no thread_local, and no local static that is initialised at run time.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, void* pProcessEnds) {
  if (dwReason == DLL_PROCESS_DETACH && !pProcessEnds) __gnu_cxx::__freeres();
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return GetClassObject(kTemplates, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return IsModuleLocked() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() { return AMovieDllRegisterServer2(kTemplates, true); }

STDAPI DllUnregisterServer() { return AMovieDllRegisterServer2(kTemplates, false); }
