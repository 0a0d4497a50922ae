/*
 * Runs the system's modal property frame on its own thread and lets a test operate it from
 * outside. Run creates the pages and registers a factory for each class, so that the frame
 * receives the very instances kept in m_pages. The constructor then subclasses the frame's window,
 * which gives the pages new sites and routes OK and Apply through ApplyPages. Results come back to
 * the test thread through the atomics m_hrApply and m_bClosed.
 */
#include "propertypages/PropertyFrame.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <olectl.h>

#include <span>
#include <stdexcept>

#include "platform/ComServer.h"
#include "platform/Result.h"
#include "propertypages/User.h"
#include "support/ModuleTest.h"
#include "support/Wait.h"

using Support::WaitUntil;

namespace {

constexpr int kApplyButton = 0x3021;
constexpr char kFrameProperty[] = "PropertyFrame";
constexpr UINT kMessageReplaceSites = WM_APP;

// Hands the frame a page that the test knows of.
class PageFactory final : public CUnknown, public IClassFactory {
 public:
  explicit PageFactory(IPropertyPage* pPage) : m_pPage(pPage) {}

  FORWARD_IUNKNOWN_TO_OWNER

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (OfferInterface<IClassFactory>(this, riid, ppv)) return S_OK;
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    // Each request is answered with the same page, so the frame and m_pages share one instance. A
    // new one would leave ApplyPages working on pages that are not on display.
    return m_pPage->QueryInterface(riid, ppv);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  const CComPtr<IPropertyPage> m_pPage;
};

}  // namespace

// m_thread is the last member declared, so the others are initialised before Run touches them, and
// its destructor joins before they go.
PropertyFrame::PropertyFrame(IUnknown* pObject) : m_thread(&PropertyFrame::Run, this, pObject) {
  m_hWindow = User::FindTopWindow("Properties for Qelcaster");
  if (!m_hWindow) throw std::runtime_error("The property frame did not open.");

  // The property must be in place before the procedure is swapped, because WindowProc reads it for
  // each message.
  SetPropA(m_hWindow, kFrameProperty, this);
  m_pfnPrevious = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWindow, GWLP_WNDPROC));
  SetWindowLongPtrW(m_hWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
  // Sending rather than calling makes ReplaceSites run on the frame's thread, where the pages were
  // created, and holds the constructor until it is done.
  SendMessageW(m_hWindow, kMessageReplaceSites, 0, 0);
}

PropertyFrame::~PropertyFrame() {
  PostMessageW(m_hWindow, WM_COMMAND, IDCANCEL, 0);
  if (WaitForClose()) return;
  ADD_FAILURE() << "The property frame hangs.";
  // Returning would let the destructor of m_thread wait forever for a thread that does not end.
  std::abort();
}

std::vector<std::string> PropertyFrame::TabTitles() const {
  std::vector<std::string> titles;
  char szTitle[64];
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = szTitle;
  item.cchTextMax = sizeof(szTitle);
  // The number of titles read so far is also the index of the next tab. The call fails past the
  // last tab, which ends the loop.
  while (TabCtrl_GetItem(PropSheet_GetTabControl(m_hWindow), titles.size(), &item)) {
    titles.push_back(szTitle);
  }
  return titles;
}

HWND PropertyFrame::ShowPage(int nIndex) const {
  const HWND hTabs = PropSheet_GetTabControl(m_hWindow);
  RECT tab{};
  TabCtrl_GetItemRect(hTabs, nIndex, &tab);
  User::Click(hTabs, tab);

  HWND hHolder = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    hHolder = PropSheet_GetCurrentPageHwnd(m_hWindow);
    return hHolder == PropSheet_IndexToHwnd(m_hWindow, nIndex) && IsWindowVisible(hHolder);
  }));
  return GetWindow(hHolder, GW_CHILD);
}

bool PropertyFrame::OffersApply() const {
  return IsWindowEnabled(GetDlgItem(m_hWindow, kApplyButton));
}

HRESULT PropertyFrame::ClickApply() {
  if (!WaitUntil([&] { return OffersApply(); })) return E_PENDING;
  // E_PENDING marks that no answer has come yet. Resetting it before the click keeps an earlier
  // result from being taken for this one, and it is also what the caller gets if the wait runs
  // out.
  m_hrApply = E_PENDING;
  User::Click(GetDlgItem(m_hWindow, kApplyButton));
  std::ignore = WaitUntil([&] { return m_hrApply != E_PENDING; });
  return m_hrApply;
}

bool PropertyFrame::WaitForClose() {
  return WaitUntil([&] { return m_bClosed.load(); });
}

LRESULT CALLBACK PropertyFrame::WindowProc(HWND hWindow, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* pThis = static_cast<PropertyFrame*>(GetPropA(hWindow, kFrameProperty));
  if (message == kMessageReplaceSites) pThis->ReplaceSites();
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == kApplyButton)) {
    const HRESULT hr = pThis->ApplyPages();
    // After a failure the command is not passed on, so OK leaves the frame open. The result is
    // stored last, so ClickApply wakes only after the frame has handled the command too.
    if (SUCCEEDED(hr)) CallWindowProcW(pThis->m_pfnPrevious, hWindow, message, wParam, lParam);
    pThis->m_hrApply = hr;
    return 0;
  }
  return CallWindowProcW(pThis->m_pfnPrevious, hWindow, message, wParam, lParam);
}

void PropertyFrame::Run(IUnknown* pObject) {
  {
    // Leaving the apartment revokes the class objects.
    const CComScope com;
    CAUUID pages{};
    EXPECT_EQ(Query<ISpecifyPropertyPages>(pObject)->GetPages(&pages), S_OK);
    const CTaskMemPtr<CLSID> pIds(pages.pElems);
    for (const CLSID& id : std::span(pIds.get(), pages.cElems)) {
      m_pages.push_back(Query<IPropertyPage>(Support::CreateFromModule(id)));
      const CComPtr<IClassFactory> pFactory = new PageFactory(m_pages.back());
      DWORD dwCookie = 0;
      // The registration has to precede OleCreatePropertyFrame, which creates its pages by class
      // identifier.
      CoRegisterClassObject(id, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
    }
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, L"Qelcaster", 1, &pObject, pages.cElems,
                                     pIds.get(), 0, 0, nullptr),
              S_OK);
    // The pages must be released while COM is still initialised on this thread.
    m_pages.clear();
  }
  // Set only after the scope has ended, so a waiting test can count references without the pages'
  // share.
  m_bClosed = true;
}

void PropertyFrame::ReplaceSites() {
  const CComPtr<IPropertyPageSite> pSite = new PageSite(
      [this] { PropSheet_Changed(m_hWindow, PropSheet_GetCurrentPageHwnd(m_hWindow)); });
  for (IPropertyPage* pPage : m_pages) {
    // A page may refuse a new site while it still has one, so the frame's own site is taken away
    // first.
    pPage->SetPageSite(nullptr);
    pPage->SetPageSite(pSite);
  }
}

HRESULT PropertyFrame::ApplyPages() {
  for (IPropertyPage* pPage : m_pages) {
    // Pages without changes are skipped, and the first failure ends the loop, leaving later pages
    // unapplied.
    if (pPage->IsPageDirty() == S_OK) RETURN_IF_FAILED(pPage->Apply());
  }
  return S_OK;
}
