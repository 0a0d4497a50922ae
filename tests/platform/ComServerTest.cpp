/*
 * Makes objects through a class factory and checks the errors it reports and the references it
 * leaves. Create looks up a class in kTemplates and has its factory make the object; one template
 * succeeds, one sets an error and one throws. IsModuleLocked then shows whether an object is still
 * alive.
 */
#include <gtest/gtest.h>

#include "platform/ComServer.h"
#include "platform/CountingFilter.h"
#include "platform/Module.h"

namespace {

const CFactoryTemplate kTemplates[] = {
    {L"Counting", CountingFilter::kClsid,
     [](IUnknown* pOuter, HRESULT*) -> CUnknown* { return new CountingFilter(pOuter); }},
    {L"Failing", CLSID_AudioRender,
     [](IUnknown*, HRESULT* phr) -> CUnknown* {
       *phr = E_ACCESSDENIED;
       // An object is returned along with the error, so the factory has to destroy it for the
       // module to end up unlocked.
       return new CountingFilter;
     }},
    {L"Throwing", CLSID_VideoRenderer,
     [](IUnknown*, HRESULT*) -> CUnknown* { throw std::bad_alloc(); }},
};

HRESULT Create(REFCLSID clsid, IUnknown* pOuter, REFIID riid, void** ppv) {
  CComPtr<IClassFactory> pFactory;
  const HRESULT hr = GetClassObject(kTemplates, clsid, IID_PPV_ARGS(&pFactory));
  return FAILED(hr) ? hr : pFactory->CreateInstance(pOuter, riid, ppv);
}

TEST(ComServer, ReportsWhyAnObjectWasNotMadeAndKeepsNone) {
  CComPtr<IBaseFilter> pFilter;
  CComPtr<IPin> pPin;
  EXPECT_EQ(Create(CLSID_FilterGraph, nullptr, IID_PPV_ARGS(&pFilter)), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(Create(CLSID_AudioRender, nullptr, IID_PPV_ARGS(&pFilter)), E_ACCESSDENIED);
  EXPECT_EQ(Create(CLSID_VideoRenderer, nullptr, IID_PPV_ARGS(&pFilter)), E_OUTOFMEMORY);
  EXPECT_EQ(Create(CountingFilter::kClsid, nullptr, IID_PPV_ARGS(&pPin)), E_NOINTERFACE);
  EXPECT_FALSE(IsModuleLocked());
}

TEST(ComServer, AnAggregatedObjectHasTheIdentityAndTheCountOfItsOwner) {
  CComPtr<IUnknown> pOuter = (new CUnknown)->GetOwner();
  CComPtr<IUnknown> pInner;
  CComPtr<IBaseFilter> pFilter;
  // An aggregated object can be created only through IUnknown; any other interface is refused.
  EXPECT_EQ(Create(CountingFilter::kClsid, pOuter, IID_PPV_ARGS(&pFilter)), E_NOINTERFACE);
  ASSERT_EQ(Create(CountingFilter::kClsid, pOuter, IID_PPV_ARGS(&pInner)), S_OK);

  pFilter = Query<IBaseFilter>(pInner);
  EXPECT_EQ(Query<IUnknown>(pFilter).Get(), pOuter.Get());
  // The filter's reference is counted by the owner, so 1 is left for pOuter.
  EXPECT_EQ(pFilter.Detach()->Release(), 1u);

  pOuter.Reset();
  EXPECT_TRUE(IsModuleLocked());
  // The inner object has a count of its own and outlives its owner until this release.
  pInner.Reset();
  EXPECT_FALSE(IsModuleLocked());
}

}  // namespace
