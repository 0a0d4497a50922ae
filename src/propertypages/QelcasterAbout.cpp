#include "propertypages/QelcasterAbout.h"

#include "logging/Logging.h"
#include "platform/Module.h"
#include "propertypages/VersionInfo.h"
#include "resources/Resource.h"

namespace QLCProp {
namespace {

constexpr POINT kLogoPosition = {85, 40};

}  // namespace

CUnknown* CQelcasterAbout::CreateInstance(IUnknown* pOuter, HRESULT*) {
  return new CQelcasterAbout(pOuter);
}

CQelcasterAbout::CQelcasterAbout(IUnknown* pOuter)
    : CBasePropertyPage(pOuter, IDD_ABOUT, IDS_ABOUT_TITLE) {}

HRESULT CQelcasterAbout::OnConnect(IUnknown* pFilter) {
  return LOG_IF_FAILED(pFilter->QueryInterface(IID_PPV_ARGS(&m_pConfig)));
}

HRESULT CQelcasterAbout::OnActivate() {
  const std::string version = "Version " + CVersionInfo(GetModuleInstance()).GetVersionString();
  SetDlgItemTextA(GetWindow(), IDC_PRODUCT_TITLE, "Brenlik Qelcaster (x64)");
  SetDlgItemTextA(GetWindow(), IDC_VERSION, version.c_str());
  SetDlgItemTextA(GetWindow(), IDC_RIGHTS, QELCASTER_RIGHTS);
  return S_OK;
}

INT_PTR CQelcasterAbout::OnReceiveMessage(HWND hWindow, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  if (message != WM_PAINT) {
    return CBasePropertyPage::OnReceiveMessage(hWindow, message, wParam, lParam);
  }
  // Clipped to what has just been erased: blended over itself, the logo would grow darker.
  PAINTSTRUCT paint;
  DrawLogo(BeginPaint(hWindow, &paint));
  EndPaint(hWindow, &paint);
  return TRUE;
}

void CQelcasterAbout::DrawLogo(HDC hTarget) {
  if (!m_logo) {
    m_logo.reset(static_cast<HBITMAP>(LoadImageA(GetModuleInstance(), MAKEINTRESOURCEA(IDB_LOGO),
                                                 IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  }
  BITMAP logo{};
  if (!GetObjectA(m_logo.get(), sizeof(logo), &logo)) return;

  const HDC hSource = CreateCompatibleDC(hTarget);
  const HGDIOBJ hPrevious = SelectObject(hSource, m_logo.get());
  constexpr BLENDFUNCTION kPerPixelAlpha = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(hTarget, kLogoPosition.x, kLogoPosition.y, logo.bmWidth, logo.bmHeight, hSource, 0, 0,
             logo.bmWidth, logo.bmHeight, kPerPixelAlpha);
  SelectObject(hSource, hPrevious);
  DeleteDC(hSource);
}

}  // namespace QLCProp
