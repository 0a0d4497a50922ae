/*
 * Drives the page that shows the status and saves the session description, through its real file
 * dialog. With Open the page runs on the frame's thread and the test thread plays the user. With
 * BarePage the test thread owns the page and is blocked by the modal dialog, so a second thread
 * has to type. ConnectAudio comes before each save, because the connection supplies the
 * description.
 */
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <thread>

#include "propertypages/PageTest.h"
#include "resources/Resource.h"
#include "support/Process.h"
#include "wintools/Strings.h"

namespace {

using Support::WaitUntil;

constexpr char kDialogTitle[] = "Save SDP to file...";

class InfoPage : public PageTest {
 protected:
  void Open() { m_hPage = PageTest::Open(kInfoTab); }

  // Waits for the text instead of reading it once, because the page changes it on the frame's
  // thread while the test runs on.
  bool ShowsStatus(const testing::Matcher<std::string>& status) {
    return WaitUntil([&] { return status.Matches(User::Read(GetDlgItem(m_hPage, IDC_STATUS))); });
  }

  void SaveAs(const std::wstring& path) {
    User::Click(GetDlgItem(m_hPage, IDC_SAVE_SDP));
    ChooseFile(path);
  }

  static void ChooseFile(const std::wstring& path) {
    const HWND hDialog = User::FindTopWindow(kDialogTitle);
    // Typed keys go to whichever window has the focus, so the name field must have it before the
    // first key.
    ASSERT_TRUE(User::SeesFocusOn(User::FindControl(hDialog, WC_EDITA)));
    User::Type(path);
    User::Press(VK_RETURN);
    ASSERT_TRUE(User::SeesClose(hDialog));
  }

  const Support::TempFolder m_folder;
  HWND m_hPage = nullptr;
};

TEST_F(InfoPage, FollowsTheStatus) {
  Open();
  EXPECT_TRUE(ShowsStatus("Not connected."));
  ConnectAudio();
  ASSERT_HRESULT_SUCCEEDED(m_graph.Control().Run());
  EXPECT_TRUE(ShowsStatus(testing::HasSubstr("Average bitrate")));
}

TEST_F(InfoPage, SavesTheSessionDescriptionAsItIs) {
  ConnectAudio();
  const std::string sdp = m_params.Get(QelParam::kSdp);
  ASSERT_THAT(sdp, testing::StartsWith("v=0\n"));

  Open();
  // The name is given without an extension, and the file is then expected under "session.sdp".
  SaveAs(AnsiToWide(m_folder / "session"));
  EXPECT_TRUE(WaitUntil([&] { return Support::ReadTextFile(m_folder / "session.sdp") == sdp; }));
}

TEST_F(InfoPage, ReportsAFileThatItCouldNotWrite) {
  ConnectAudio();
  Open();
  // The nearest letter of the code page, a plain "a", would name another file.
  SaveAs(AnsiToWide(m_folder / "") + L"\u0101.sdp");
  EXPECT_EQ(User::DismissMessage("Error"), "Cannot save file.");
  EXPECT_FALSE(std::filesystem::exists(m_folder / "a.sdp"));

  // A file that opens but takes no data. The dot keeps the extension from being appended.
  SaveAs(L"Z:\\dev\\full.");
  EXPECT_EQ(User::DismissMessage("Error"), "Cannot save file.");
}

TEST_F(InfoPage, SavesUnderTheTypedNameWhateverTheLocaleOfItsThread) {
  ConnectAudio();
  BarePage page(CLSID_QelcasterInfoPage, m_pFilter);
  m_hPage = page.Activate();
  // The euro sign is 0x80 in the Western code page and 0x88 in the Cyrillic one.
  const std::wstring path = AnsiToWide(m_folder / "") + L"\u20AC.sdp";

  const LCID locale = GetThreadLocale();
  SetThreadLocale(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
  {
    // SendMessageA below returns only after the dialog has closed, so the typing must already be
    // under way on another thread. The end of the block joins that thread before the locale is put
    // back.
    const std::jthread user([&] { ChooseFile(path); });
    SendMessageA(m_hPage, WM_COMMAND, IDC_SAVE_SDP, 0);
  }
  SetThreadLocale(locale);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(InfoPage, StillSavesWhenTheFrameLetsGoOfItDuringTheDialog) {
  ConnectAudio();
  BarePage page(CLSID_QelcasterInfoPage, m_pFilter);
  m_hPage = page.Activate();
  {
    const std::jthread user([&] {
      ASSERT_TRUE(User::FindTopWindow(kDialogTitle));
      // This drops the test's own pointer while the page is still inside its command handler. The
      // count of 1 shows that the page keeps itself and its object until the save is done.
      page.Release();
      EXPECT_EQ(CountPageReferences(), 1u);
      ChooseFile(AnsiToWide(m_folder / "late.sdp"));
    });
    SendMessageA(m_hPage, WM_COMMAND, IDC_SAVE_SDP, 0);
  }
  EXPECT_EQ(Support::ReadTextFile(m_folder / "late.sdp"), m_params.Get(QelParam::kSdp));
  EXPECT_FALSE(IsWindow(m_hPage));
}

}  // namespace
