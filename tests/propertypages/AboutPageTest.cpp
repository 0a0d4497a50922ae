/*
 * Checks the page with the logo and the version in two settings: in the system's frame through
 * Open, and in a BarePage, where the test itself connects objects, activates the page and repaints
 * it. Reference counts show what the page holds at each step. The last test leaves the page out
 * and asks the version reader directly.
 */
#include "propertypages/PageTest.h"
#include "propertypages/VersionInfo.h"
#include "resources/Resource.h"
#include "wintools/Strings.h"

namespace {

using AboutPage = PageTest;
using QLCProp::CVersionInfo;

// A row of pixels through the middle of the logo.
std::vector<COLORREF> ScanLogo(HWND hPage) {
  std::vector<COLORREF> pixels;
  const HDC hScreen = GetDC(hPage);
  for (int x = 85; x < 85 + 170; ++x) pixels.push_back(GetPixel(hScreen, x, 52));
  ReleaseDC(hPage, hScreen);
  return pixels;
}

TEST_F(AboutPage, NamesTheProductAndItsVersion) {
  const HWND hPage = Open(kAboutTab);
  EXPECT_EQ(User::Read(GetDlgItem(hPage, IDC_PRODUCT_TITLE)), "Brenlik Qelcaster (x64)");
  EXPECT_EQ(User::Read(GetDlgItem(hPage, IDC_VERSION)), "Version " PROJECT_VERSION);
}

TEST_F(AboutPage, BlendsTheLogoWithTheBackgroundAlikeOnEveryRepaint) {
  BarePage page(CLSID_QelcasterAboutPage, m_pFilter);
  const HWND hPage = page.Activate();
  // Nothing is invalidated here, so this only carries out painting that is already due. Without it
  // the first scan could read pixels from before the logo was drawn.
  RedrawWindow(page.Frame(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

  const std::vector<COLORREF> logo = ScanLogo(hPage);
  EXPECT_EQ(logo.front(), GetSysColor(COLOR_3DFACE));
  EXPECT_THAT(logo, testing::Contains(RGB(0x15, 0x65, 0xC0)));

  // The scan runs from x = 85 to 254 and this rectangle ends before 170, so the line crosses its
  // edge. Blending over old pixels instead of a fresh background would change the left part only.
  const RECT leftHalf{0, 0, 170, 100};
  RedrawWindow(hPage, &leftHalf, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(ScanLogo(hPage), logo);
}

TEST_F(AboutPage, HoldsOnlyTheLastObjectAndShowsItselfWithoutOne) {
  BarePage page(CLSID_QelcasterAboutPage, m_pFilter);
  // The constructor has already connected the filter once. The count of 1 shows that a second
  // connection replaces the first instead of adding to it.
  EXPECT_EQ(page.Connect(m_pFilter), S_OK);
  EXPECT_EQ(CountPageReferences(), 1u);

  EXPECT_EQ(page.Connect(CComPtr<IUnknown>((new CUnknown)->GetOwner())), E_NOINTERFACE);
  EXPECT_EQ(CountPageReferences(), 0u);
  EXPECT_NE(User::Read(GetDlgItem(page.Activate(), IDC_RIGHTS)), "");
}

TEST_F(AboutPage, TheVersionReaderFindsTheModuleByPathOrClass) {
  const std::string path = WideToAnsi(Support::GetBuiltModulePath());
  EXPECT_EQ(CVersionInfo(path.c_str()).GetVersionString(), PROJECT_VERSION);
  EXPECT_EQ(CVersionInfo(CLSID_Qelcaster).GetVersionString(), PROJECT_VERSION);

  // This program has no version information.
  EXPECT_EQ(CVersionInfo(static_cast<const char*>(nullptr)).GetVersionString(), "Unknown");
  EXPECT_EQ(CVersionInfo(GetModuleHandleA(nullptr)).GetVersionString(), "Unknown");
  EXPECT_EQ(CVersionInfo(CLSID_NULL).GetVersionString(), "Unknown");
}

}  // namespace
