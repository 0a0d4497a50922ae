#pragma once

#include <windows.h>

#include <ocidl.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ComPtr.h"
#include "platform/Unknown.h"

// A page's site, which reports that the page has become dirty.
class PageSite final : public CUnknown, public IPropertyPageSite {
 public:
  explicit PageSite(std::function<void()> onDirty) : m_onDirty(std::move(onDirty)) {}

  FORWARD_IUNKNOWN_TO_OWNER

  STDMETHODIMP OnStatusChange(DWORD dwFlags) override {
    if (dwFlags & PROPPAGESTATUS_DIRTY) m_onDirty();
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

 private:
  const std::function<void()> m_onDirty;
};

// The system's property frame with an object's pages, running on a thread of its own. Wine's frame
// neither enables its Apply button nor applies a page, so this class adds those two things.
class PropertyFrame {
 public:
  explicit PropertyFrame(IUnknown* pObject);
  // Cancels the frame if it is still open.
  ~PropertyFrame();

  HWND Window() const { return m_hWindow; }
  std::vector<std::string> TabTitles() const;
  // Clicks on a tab and gives the window of its page.
  HWND ShowPage(int nIndex) const;

  [[nodiscard]] bool OffersApply() const;
  // Waits for the button to be enabled, clicks on it and gives the pages' answer.
  HRESULT ClickApply();
  // Waits until the frame is gone and has let go of its pages.
  [[nodiscard]] bool WaitForClose();

 private:
  static LRESULT CALLBACK WindowProc(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam);
  void Run(IUnknown* pObject);
  void ReplaceSites();
  HRESULT ApplyPages();

  std::vector<CComPtr<IPropertyPage>> m_pages;
  std::atomic<HRESULT> m_hrApply = E_PENDING;
  std::atomic<bool> m_bClosed = false;
  HWND m_hWindow = nullptr;
  WNDPROC m_pfnPrevious = nullptr;
  std::jthread m_thread;
};
