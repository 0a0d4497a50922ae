#pragma once

#include <windows.h>

#include <ocidl.h>

#include "platform/ComPtr.h"
#include "platform/Unknown.h"

// A property page for one object, made of a dialog and a title from this module's resources.
// The property frame calls it on the thread that owns the frame's windows, so it has no lock.
class CBasePropertyPage : public CUnknown, public IPropertyPage {
 public:
  FORWARD_IUNKNOWN_TO_OWNER

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP SetPageSite(IPropertyPageSite* pSite) override;
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* pInfo) override;
  STDMETHODIMP SetObjects(ULONG ulCount, IUnknown** ppObjects) override;
  STDMETHODIMP Activate(HWND hParent, const RECT* pArea, BOOL bModal) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP Show(UINT nCommand) override;
  STDMETHODIMP Move(const RECT* pArea) override;
  STDMETHODIMP IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  STDMETHODIMP Apply() override;
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

 protected:
  CBasePropertyPage(IUnknown* pOuter, UINT dialogId, UINT titleId);
  ~CBasePropertyPage() override;

  // The page can be shown even if OnConnect or OnActivate has failed. `pObject` is never null.
  virtual HRESULT OnConnect(IUnknown* /*pObject*/) { return S_OK; }
  virtual HRESULT OnDisconnect() { return S_OK; }
  virtual HRESULT OnActivate() { return S_OK; }
  virtual HRESULT OnDeactivate() { return S_OK; }
  // Only for a dirty page, which stays dirty when this fails.
  virtual HRESULT OnApplyChanges() { return S_OK; }
  // Answers as a dialog procedure does.
  virtual INT_PTR OnReceiveMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

  // Null while the page is not active.
  HWND GetWindow() const { return m_hWindow; }
  // Tells the frame that there is something to apply.
  void SetDirty();

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam);
  HWND CreatePageWindow(HWND hParent) const;
  void DestroyPageWindow();

  const UINT m_dialogId;
  const UINT m_titleId;
  CComPtr<IPropertyPageSite> m_pSite;
  HWND m_hWindow = nullptr;
  bool m_bConnected = false;
  bool m_bDirty = false;
};
