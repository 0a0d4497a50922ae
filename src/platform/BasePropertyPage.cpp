#include "platform/BasePropertyPage.h"

#include <olectl.h>

#include <string_view>
#include <utility>

#include "platform/Automation.h"
#include "platform/Module.h"
#include "platform/Result.h"

namespace {

// Given no room to copy to, LoadStringW points into the resource itself.
std::wstring_view GetResourceString(UINT id) {
  const wchar_t* pText = nullptr;
  const int nLength = LoadStringW(GetModuleInstance(), id, reinterpret_cast<LPWSTR>(&pText), 0);
  return {pText, static_cast<std::size_t>(nLength)};
}

}  // namespace

CBasePropertyPage::CBasePropertyPage(IUnknown* pOuter, UINT dialogId, UINT titleId)
    : CUnknown(pOuter), m_dialogId(dialogId), m_titleId(titleId) {}

CBasePropertyPage::~CBasePropertyPage() { DestroyPageWindow(); }

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (OfferInterface<IPropertyPage>(this, riid, ppv)) return S_OK;
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBasePropertyPage::SetPageSite(IPropertyPageSite* pSite) {
  if (pSite && m_pSite) return E_UNEXPECTED;
  m_pSite = pSite;
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::GetPageInfo(PROPPAGEINFO* pInfo) {
  if (!pInfo) return E_POINTER;

  // The size in pixels depends on the dialog's font, so a window that is never shown is measured.
  const HWND hSample = CreatePageWindow(GetDesktopWindow());
  if (!hSample) return E_FAIL;
  RECT area{};
  GetClientRect(hSample, &area);
  DestroyWindow(hSample);

  *pInfo = {};
  pInfo->cb = sizeof(*pInfo);
  pInfo->size = {area.right, area.bottom};
  return CopyToTaskMem(GetResourceString(m_titleId), &pInfo->pszTitle);
}

STDMETHODIMP CBasePropertyPage::SetObjects(ULONG ulCount, IUnknown** ppObjects) {
  if (ulCount > 1) return E_UNEXPECTED;
  if (ulCount == 1 && (!ppObjects || !ppObjects[0])) return E_POINTER;

  return CatchAll([&] {
    if (std::exchange(m_bConnected, false)) RETURN_IF_FAILED(OnDisconnect());
    m_bDirty = false;
    m_bConnected = ulCount == 1;
    return m_bConnected ? OnConnect(ppObjects[0]) : S_OK;
  });
}

STDMETHODIMP CBasePropertyPage::Activate(HWND hParent, const RECT* pArea, BOOL) {
  if (!pArea) return E_POINTER;
  if (!m_bConnected || m_hWindow) return E_UNEXPECTED;

  m_hWindow = CreatePageWindow(hParent);
  if (!m_hWindow) return E_FAIL;
  SetWindowLongPtrA(m_hWindow, DWLP_USER, reinterpret_cast<LONG_PTR>(this));

  CatchAll([&] { return OnActivate(); });
  Move(pArea);
  return Show(SW_SHOWNORMAL);
}

STDMETHODIMP CBasePropertyPage::Deactivate() {
  if (!m_hWindow) return E_UNEXPECTED;
  const HRESULT hr = CatchAll([&] { return OnDeactivate(); });
  DestroyPageWindow();
  return hr;
}

STDMETHODIMP CBasePropertyPage::Show(UINT nCommand) {
  if (!m_hWindow) return E_UNEXPECTED;
  if (nCommand != SW_SHOW && nCommand != SW_SHOWNORMAL && nCommand != SW_HIDE) return E_INVALIDARG;
  ShowWindow(m_hWindow, static_cast<int>(nCommand));
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Move(const RECT* pArea) {
  if (!pArea) return E_POINTER;
  if (!m_hWindow) return E_UNEXPECTED;
  MoveWindow(m_hWindow, pArea->left, pArea->top, pArea->right - pArea->left,
             pArea->bottom - pArea->top, TRUE);
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Apply() {
  if (!m_bConnected) return E_UNEXPECTED;
  if (!m_bDirty) return S_OK;
  const HRESULT hr = CatchAll([&] { return OnApplyChanges(); });
  m_bDirty = FAILED(hr);
  return hr;
}

void CBasePropertyPage::SetDirty() {
  m_bDirty = true;
  if (m_pSite) m_pSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

INT_PTR CALLBACK CBasePropertyPage::DialogProc(HWND hWindow, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  auto* pPage = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrA(hWindow, DWLP_USER));
  if (!pPage) return FALSE;

  // A frame may destroy its own window, and this one with it, without deactivating the page.
  if (message == WM_NCDESTROY) pPage->m_hWindow = nullptr;

  INT_PTR result = FALSE;
  CatchAll([&] {
    result = pPage->OnReceiveMessage(hWindow, message, wParam, lParam);
    return S_OK;
  });
  return result;
}

HWND CBasePropertyPage::CreatePageWindow(HWND hParent) const {
  return CreateDialogParamA(GetModuleInstance(), MAKEINTRESOURCEA(m_dialogId), hParent, DialogProc,
                            0);
}

void CBasePropertyPage::DestroyPageWindow() {
  if (!m_hWindow) return;
  SetWindowLongPtrA(m_hWindow, DWLP_USER, 0);
  DestroyWindow(std::exchange(m_hWindow, nullptr));
}
