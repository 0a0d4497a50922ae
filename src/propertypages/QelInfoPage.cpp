#include "propertypages/QelInfoPage.h"

#include <commdlg.h>

#include "platform/Automation.h"
#include "platform/Handle.h"
#include "qelcaster/Parameters.h"
#include "resources/Resource.h"
#include "wintools/Strings.h"

namespace QLCProp {
namespace {

constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusPeriodMs = 250;

}  // namespace

CUnknown* CQelInfoPage::CreateInstance(IUnknown* pOuter, HRESULT*) {
  return new CQelInfoPage(pOuter);
}

CQelInfoPage::CQelInfoPage(IUnknown* pOuter)
    : CBasePropertyPage(pOuter, IDD_INFO, IDS_INFO_TITLE) {}

HRESULT CQelInfoPage::OnConnect(IUnknown* pFilter) {
  return pFilter->QueryInterface(IID_PPV_ARGS(&m_pConfig));
}

HRESULT CQelInfoPage::OnDisconnect() {
  m_pConfig.Reset();
  return S_OK;
}

HRESULT CQelInfoPage::OnActivate() {
  if (!m_pConfig) return E_POINTER;
  RefreshStatus();
  SetTimer(GetWindow(), kStatusTimer, kStatusPeriodMs, nullptr);
  return S_OK;
}

HRESULT CQelInfoPage::OnDeactivate() {
  KillTimer(GetWindow(), kStatusTimer);
  return S_OK;
}

INT_PTR CQelInfoPage::OnReceiveMessage(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && IsWindowVisible(hWindow)) RefreshStatus();
  if (message == WM_COMMAND && wParam == MAKEWPARAM(IDC_SAVE_SDP, BN_CLICKED)) {
    // The file dialog has no owner, so the user can close the frame while it is open.
    const CComPtr<IPropertyPage> pKeepAlive = this;
    OfferToSaveSdp();
    return TRUE;
  }
  return CBasePropertyPage::OnReceiveMessage(hWindow, message, wParam, lParam);
}

void CQelInfoPage::RefreshStatus() {
  CComVariant status;
  if (m_pConfig && SUCCEEDED(m_pConfig->GetValue(&QelParam::kStatus, &status)) &&
      status.vt == VT_BSTR) {
    SetDlgItemTextW(GetWindow(), IDC_STATUS, status.bstrVal);
  }
}

void CQelInfoPage::OfferToSaveSdp() {
  wchar_t szPath[MAX_PATH] = {};
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFilter = L"*.sdp\0*.sdp\0";
  dialog.lpstrFile = szPath;
  dialog.nMaxFile = ARRAYSIZE(szPath);
  dialog.lpstrTitle = L"Save SDP to file...";
  dialog.lpstrDefExt = L"sdp";
  if (GetSaveFileNameW(&dialog) && !SaveSdpToFile(szPath)) {
    MessageBoxA(nullptr, "Cannot save file.", "Error", MB_OK);
  }
}

bool CQelInfoPage::SaveSdpToFile(const wchar_t* szPath) {
  CComVariant sdp;
  if (!m_pConfig || FAILED(m_pConfig->GetValue(&QelParam::kSdp, &sdp))) return false;

  // A path is read in the system's code page, whatever the thread's. Windows replaces a character
  // that the code page lacks by one that looks like it, and that would name another file.
  const std::string path = WideToAnsi(szPath);
  if (AnsiToWide(path) != szPath) return false;

  const CHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || sdp.vt != VT_BSTR || !sdp.bstrVal) return false;
  const std::string text = WideToAnsi(sdp.bstrVal, CP_THREAD_ACP);
  DWORD dwWritten = 0;
  return WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr) &&
         dwWritten == text.size();
}

}  // namespace QLCProp
