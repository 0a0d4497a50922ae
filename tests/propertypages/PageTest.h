#pragma once

#include <gmock/gmock.h>

#include <optional>

#include "filter/MediaTypes.h"
#include "propertypages/PropertyFrame.h"
#include "propertypages/User.h"
#include "support/ModuleTest.h"
#include "support/Wait.h"

// The module's filter, and its pages in the system's frame. Whatever a test does, the pages must
// have let go of the filter in the end.
class PageTest : public Support::ModuleTest {
 protected:
  enum Tab { kAboutTab, kSettingsTab, kInfoTab };

  ~PageTest() override {
    m_frame.reset();
    EXPECT_EQ(CountPageReferences(), 0u);
  }

  HWND Open(Tab tab) { return m_frame.emplace(m_pFilter).ShowPage(tab); }

  void ConnectAudio() {
    const ULONG ulOfPages = CountPageReferences();
    Connect(AacType());
    m_ulOtherReferences = CountReferences() - ulOfPages;
  }

  // A reference to a parameter counts as one to the filter.
  ULONG CountPageReferences() const { return CountReferences() - m_ulOtherReferences; }

  std::optional<PropertyFrame> m_frame;

 private:
  ULONG CountReferences() const {
    m_pFilter->AddRef();
    return m_pFilter->Release();
  }

  ULONG m_ulOtherReferences = CountReferences();
};

// A page in a window of the test's own, for what other frames than the system's may do to it.
class BarePage {
 public:
  BarePage(REFCLSID clsid, IUnknown* pObject)
      : m_pPage(Query<IPropertyPage>(Support::CreateFromModule(clsid))) {
    Connect(pObject);
  }
  ~BarePage() { DestroyWindow(m_hFrame); }

  IPropertyPage* operator->() const { return m_pPage; }
  HWND Frame() const { return m_hFrame; }

  HRESULT Connect(IUnknown* pObject) { return m_pPage->SetObjects(1, &pObject); }
  // Gives the page's window.
  HWND Activate() {
    EXPECT_EQ(m_pPage->Activate(m_hFrame, &kArea, FALSE), S_OK);
    return GetWindow(m_hFrame, GW_CHILD);
  }
  void Release() { m_pPage.Reset(); }

 private:
  static constexpr RECT kArea = {0, 0, 400, 400};

  CComPtr<IPropertyPage> m_pPage;
  const HWND m_hFrame = CreateWindowA("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, kArea.right,
                                      kArea.bottom, nullptr, nullptr, nullptr, nullptr);
};
