/*
 * Follows an edit in the parameter list from the cell editor, to the pending value, to the commit
 * on Apply, and back again on Cancel or refusal. Tests that need real clicks and keys use the
 * system's frame, whose thread pumps messages. Those that need exact control over focus, timers or
 * the page's end use a BarePage on the test thread and send messages directly. Get reads the value
 * in force and GetPending the one waiting for a commit, so comparing them shows how far an edit
 * has come.
 */
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <thread>

#include "moduleconfig/ModuleConfig.h"
#include "platform/Automation.h"
#include "propertypages/PageTest.h"
#include "propertypages/RepView.h"
#include "support/Process.h"
#include "wintools/Strings.h"

namespace {

using namespace QelParam;
using Support::WaitUntil;
using testing::ElementsAre;

// These are positions in the list of visible parameters, counted from 0, as the first test lists
// them. Showing or hiding a parameter above one of these rows shifts the number.
enum Row { kTransportRow = 0, kAddressRow = 1, kPortRow = 3, kTtlRow = 7 };

std::string ReadCell(HWND hList, int nRow, int nColumn) {
  char szText[1024] = {};
  ListView_GetItemText(hList, nRow, nColumn, szText, sizeof(szText));
  return szText;
}

std::vector<std::string> ReadRows(HWND hList) {
  std::vector<std::string> rows;
  for (int nRow = 0; nRow < ListView_GetItemCount(hList); ++nRow) {
    rows.push_back(ReadCell(hList, nRow, 0) + " | " + ReadCell(hList, nRow, 1));
  }
  return rows;
}

// Opens the editor of a row in a bare page, whose messages nobody pumps.
HWND BeginEdit(HWND hList, Row row) {
  // Space acts on the focused row, so the focus is set first. The messages are sent, so the editor
  // exists and has the focus when GetFocus runs. GetFocus sees only windows of the calling thread,
  // which therefore has to own the list.
  ListView_SetItemState(hList, row, LVIS_FOCUSED, LVIS_FOCUSED);
  SendMessageA(hList, WM_KEYUP, VK_SPACE, 0);
  return GetFocus();
}

class SettingsPage : public PageTest {
 protected:
  void Open() { m_hList = User::FindControl(PageTest::Open(kSettingsTab), WC_LISTVIEWA); }

  void ClickRow(Row row, int nClicks) {
    RECT cell{};
    ListView_GetSubItemRect(m_hList, row, 1, LVIR_LABEL, &cell);
    User::Click(m_hList, cell, nClicks);
  }

  // Leaves the field open.
  void Retype(Row row, const std::wstring& text) {
    ClickRow(row, 2);
    const HWND hField = User::FindControl(m_hList, WC_EDITA);
    ASSERT_EQ(User::Read(hField), ReadCell(m_hList, row, 1));
    // The length is read once, before the first key, so the number of presses does not depend on
    // how quickly the field follows. Backspace empties it only if the caret stands at the end.
    for (auto nLeft = User::Read(hField).size(); nLeft > 0; --nLeft) User::Press(VK_BACK);
    User::Type(text);
    ASSERT_TRUE(WaitUntil([&] { return User::Read(hField) == WideToAnsi(text); }));
  }

  void Pick(Row row, const char* szEntry) {
    ClickRow(row, 2);
    const HWND hBox = User::FindControl(m_hList, WC_COMBOBOXA);
    // The entry is clicked in the drop-down list, a separate window that must be open before its
    // rectangles are of use.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0); }));
    EXPECT_EQ(User::Read(hBox), ReadCell(m_hList, row, 1));

    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(hBox, &info);
    RECT entry{};
    // The match has to be exact, because "RTP/AVP" is also the beginning of "RTP/AVP over TCP".
    const auto index =
        SendMessageA(hBox, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(szEntry));
    SendMessageA(info.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&entry));
    User::Click(info.hwndList, entry);
    ASSERT_TRUE(User::SeesClose(hBox));
  }

  bool Shows(Row row, const std::string& text) {
    return WaitUntil([&] { return ReadCell(m_hList, row, 1) == text; });
  }

  HWND m_hList = nullptr;
};

TEST_F(SettingsPage, ListsTheVisibleWritableParametersWithTheirValues) {
  ASSERT_EQ(m_params->SetDefState(), S_OK);
  // The status is made visible and is still absent from the rows expected below, so visibility
  // alone does not bring a parameter into the list.
  m_params[kStatus]->SetVisible(TRUE);
  Open();
  EXPECT_THAT(m_frame->TabTitles(), ElementsAre("About", "Main settings", "Information"));
  EXPECT_THAT(
      ReadRows(m_hList),
      ElementsAre("[Net] Transport | RTP/AVP", "[Net] Address | 234.5.5.5", "[Net] Interface | ",
                  "[Net] Port | 10200", "[Net] Video port | 10202", "[Net] Audio port | 10302",
                  "[Net] Bifs port | 10401", "[Net] TTL | 64", "[Net] Fixed ports | Off",
                  "[Rc] Max bitrate (bps) | 0", "[Rc] Use sync point | On",
                  "[Rc] Control send rate | Off", "[Rc] Bitrate smoothing | On",
                  "[Misc] Repeat mode | Off", "[Misc] Send announces | On",
                  "[Misc] Enable RTCP | Off", "[Sdp] Profile | ISMA"));
  EXPECT_FALSE(m_frame->OffersApply());
}

TEST_F(SettingsPage, EditsArePendingUntilApplyAndDroppedByCancel) {
  Open();
  // The three edits end in three ways: with Tab, with a click on another row, and with a choice
  // from a box. The number is cut at the first letter, so "12abc" becomes 12.
  Retype(kTtlRow, L"12abc");
  User::Press(VK_TAB);
  EXPECT_TRUE(Shows(kTtlRow, "12"));
  Retype(kAddressRow, L"239.1.2.3");
  ClickRow(kPortRow, 1);
  EXPECT_TRUE(Shows(kAddressRow, "239.1.2.3"));
  Pick(kTransportRow, "RTP/AVP over TCP");
  EXPECT_TRUE(Shows(kTransportRow, "RTP/AVP over TCP"));
  // The list already shows 12, but the value in force stays 64 until Apply.
  EXPECT_EQ(m_params.Get(kTtl), "64");

  ASSERT_EQ(m_frame->ClickApply(), S_OK);
  EXPECT_EQ(m_params.Get(kTtl), "12");
  EXPECT_EQ(m_params.Get(kAddress), "239.1.2.3");
  EXPECT_EQ(m_params.Get(kTransport), "3");

  Pick(kTransportRow, "TCP");
  EXPECT_TRUE(Shows(kTransportRow, "TCP"));
  User::Click(GetDlgItem(m_frame->Window(), IDCANCEL));
  ASSERT_TRUE(m_frame->WaitForClose());
  // The pick of "TCP" was pending when the frame was cancelled, so the pending value has to return
  // to the 3 applied before.
  EXPECT_EQ(m_params.GetPending(kTransport), "3");
}

TEST_F(SettingsPage, AnOpenEditorCountsForOkAndEnterButNotForEsc) {
  const struct {
    std::function<void()> close;
    const wchar_t* szTyped;
    const char* szStored;
  } cases[] = {
      {[] { User::Press(VK_ESCAPE); }, L"5000", "10200"},
      {[] { User::Press(VK_RETURN); }, L"6000", "6000"},
      {[&] { User::Click(GetDlgItem(m_frame->Window(), IDOK)); }, L"7000", "7000"},
  };
  for (const auto& c : cases) {
    Open();
    Retype(kPortRow, c.szTyped);
    c.close();
    ASSERT_TRUE(m_frame->WaitForClose());
    EXPECT_EQ(m_params.Get(kPort), c.szStored);
    // The pending value is checked as well, since an edit left there would slip into the next
    // commit.
    EXPECT_EQ(m_params.GetPending(kPort), c.szStored);
  }
}

TEST_F(SettingsPage, EscDropsOnlyTheEditOfItsOwnEditor) {
  BarePage page(CLSID_QelcasterSettingsPage, m_pFilter);
  m_hList = User::FindControl(page.Activate(), WC_LISTVIEWA);

  // No message loop runs here, so the key is handed to IsDialogMessageA by hand, as a frame's loop
  // would do.
  MSG escape{BeginEdit(m_hList, kTtlRow), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  SetWindowTextA(escape.hwnd, "1");
  IsDialogMessageA(page.Frame(), &escape);
  EXPECT_EQ(GetFocus(), m_hList);
  EXPECT_EQ(m_params.GetPending(kTtl), "64");
  // S_OK means dirty: Esc takes back the text but not the page's dirty state.
  EXPECT_EQ(page->IsPageDirty(), S_OK);

  SetWindowTextA(BeginEdit(m_hList, kTtlRow), "2");
  // Taking the focus away ends the editor and makes 2 the pending value. Disconnecting the object
  // below then drops it, and 64 returns.
  SetFocus(page.Frame());
  EXPECT_EQ(m_params.GetPending(kTtl), "2");

  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(m_params.GetPending(kTtl), "64");
}

TEST_F(SettingsPage, TheKeyboardAloneChoosesAValue) {
  Open();
  ClickRow(kAddressRow, 1);
  // Up moves from row 1 to row 0 and Space opens its box. Inside the box, Up steps to the entry
  // before the current one and Tab accepts it.
  for (const WORD key : {VK_UP, VK_SPACE}) User::Press(key);
  const HWND hBox = User::FindControl(m_hList, WC_COMBOBOXA);
  ASSERT_TRUE(User::SeesFocusOn(hBox));
  for (const WORD key : {VK_UP, VK_TAB}) User::Press(key);
  EXPECT_TRUE(Shows(kTransportRow, "TCP"));
}

TEST_F(SettingsPage, AValueThatTheParameterRefusesLeavesTheOldOne) {
  Open();
  Retype(kTtlRow, L"256");
  User::Press(VK_TAB);
  // The refused 256 never becomes pending, so the commit has nothing to object to. S_OK also shows
  // that the button was enabled, because ClickApply gives E_PENDING otherwise.
  EXPECT_EQ(m_frame->ClickApply(), S_OK);
  EXPECT_EQ(ReadCell(m_hList, kTtlRow, 1), "64");
  EXPECT_EQ(m_params.Get(kTtl), "64");
}

TEST_F(SettingsPage, ACommitThatTheEngineRefusesPutsAllEditsBack) {
  ConnectAudio();
  // The running graph is what makes the engine refuse the commit. The TTL is edited along with the
  // transport to show that one refusal takes back both.
  ASSERT_HRESULT_SUCCEEDED(m_graph.Control().Run());
  Open();
  Retype(kTtlRow, L"5");
  User::Press(VK_TAB);
  ASSERT_TRUE(Shows(kTtlRow, "5"));
  Pick(kTransportRow, "RTP/AVP over TCP");

  EXPECT_EQ(m_frame->ClickApply(), E_FAIL);
  EXPECT_TRUE(Shows(kTransportRow, "RTP/AVP"));
  EXPECT_TRUE(Shows(kTtlRow, "64"));
}

TEST_F(SettingsPage, ShowsWhatTheHostChanges) {
  Open();
  m_params.Set(kAddress, L"239.9.9.9");
  ASSERT_EQ(m_params.Commit(), S_OK);
  EXPECT_TRUE(Shows(kAddressRow, "239.9.9.9"));

  // Only the timer finds a value that is merely pending.
  m_params.Set(kAddress, L"239.8.8.8");
  EXPECT_TRUE(Shows(kAddressRow, "239.8.8.8"));
  // A change by the host must not make the page dirty, or the user would be offered to apply
  // something they never edited.
  EXPECT_FALSE(m_frame->OffersApply());
}

TEST_F(SettingsPage, HearsOfACommitWithoutItsTimer) {
  BarePage page(CLSID_QelcasterSettingsPage, m_pFilter);
  m_hList = User::FindControl(page.Activate(), WC_LISTVIEWA);
  // The refresh that follows the activation may find the first value, but not both.
  for (const int nTtl : {1, 2}) {
    ASSERT_EQ(m_params.Apply(kTtl, nTtl), S_OK);
    EXPECT_TRUE(WaitUntil([&] {
      MSG message;
      // With these flags only messages sent from elsewhere are let in. Timer messages stay
      // undelivered, so the cell can change only through the notice of the commit.
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      return ReadCell(m_hList, kTtlRow, 1) == std::to_string(nTtl);
    }));
  }
}

TEST_F(SettingsPage, ALongTextIsShownCutButEditedWhole) {
  const std::string text(300, 'x');
  m_params.Set(kAddress, AnsiToWide(text));
  BarePage page(CLSID_QelcasterSettingsPage, m_pFilter);
  m_hList = User::FindControl(page.Activate(), WC_LISTVIEWA);
  // The cell holds 259 characters, which with the terminator fill 260. The editor has to start
  // from the parameter and not from the cell, or the edit would lose the other 41.
  EXPECT_EQ(ReadCell(m_hList, kAddressRow, 1), text.substr(0, 259));

  SendMessageA(BeginEdit(m_hList, kAddressRow), WM_CHAR, 'y', 0);
  // Deactivating with the editor open takes its text over, so the pending value grows to 301
  // characters.
  page->Deactivate();
  EXPECT_EQ(m_params.GetPending(kAddress), text + 'y');
}

// Has no parameters, and refuses every commit with a reason.
class RefusingModule final : public CUnknown, public ModuleConfig::CModuleConfig {
 public:
  RefusingModule() : CModuleConfig(CLSID_NULL, 0) {}

  FORWARD_IUNKNOWN_TO_OWNER

  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (OfferInterface<IModuleConfig>(this, riid, ppv)) return S_OK;
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }
  bool IsVersionUnsupported() const override { return false; }
  HRESULT OnParamsChanged(long, const GUID*, VARIANT* pReason) override {
    // Detach gives the string to the caller, which must free it. Without it the temporary would
    // free the string at the end of the statement.
    if (pReason) *pReason = CComVariant(L"Not now.").Detach();
    return E_ABORT;
  }
};

TEST_F(SettingsPage, ShowsTheReasonForARefusedCommit) {
  const CComPtr<IModuleConfig> pModule = new RefusingModule;
  BarePage page(CLSID_QelcasterSettingsPage, pModule);
  // The module has no row to edit, so the page is told of an edit directly to make it dirty.
  SendMessageA(page.Activate(), QLCProp::kMessageValueEdited, 0, 0);

  // Apply shows the reason in a modal box and blocks this thread, so another one has to dismiss
  // it.
  const std::jthread user([] { EXPECT_EQ(User::DismissMessage("Warning"), "Not now."); });
  EXPECT_EQ(page->Apply(), E_ABORT);
  // The page stays dirty after the refusal, so the commit can be tried again.
  EXPECT_EQ(page->IsPageDirty(), S_OK);
}

TEST_F(SettingsPage, IsEmptyForAnObjectWithoutParameters) {
  const CComPtr<IUnknown> pObject = (new CUnknown)->GetOwner();
  BarePage page(CLSID_QelcasterSettingsPage, m_pFilter);
  ASSERT_EQ(page.Connect(pObject), S_OK);
  EXPECT_EQ(CountPageReferences(), 0u);

  const HWND hPage = page.Activate();
  EXPECT_THAT(ReadRows(User::FindControl(hPage, WC_LISTVIEWA)), testing::IsEmpty());
  // Even when told of an edit, the page has nothing to commit, and Apply must still succeed.
  SendMessageA(hPage, QLCProp::kMessageValueEdited, 0, 0);
  EXPECT_EQ(page->Apply(), S_OK);
}

TEST_F(SettingsPage, SurvivesAnyEndWhileAnEditorIsOpen) {
  const std::function<void(BarePage&)> ends[] = {
      [](BarePage& page) { page->Deactivate(); },
      [](BarePage& page) { page->SetObjects(0, nullptr); },
      [](BarePage& page) { page.Release(); },
      [](BarePage& page) { DestroyWindow(page.Frame()); },
      [](BarePage& page) {
        // Losing the focus commits the edit, the page reports itself dirty, and this site answers
        // by deactivating it. The editor is thus destroyed while it is still handling its loss of
        // focus.
        page->SetPageSite(CComPtr<IPropertyPageSite>(new PageSite([&] { page->Deactivate(); })));
        SetFocus(page.Frame());
      },
  };
  for (const auto& end : ends) {
    // The two rows cover both kinds of editor, a combo box for the transport and a text field for
    // the TTL.
    for (const Row row : {kTransportRow, kTtlRow}) {
      BarePage page(CLSID_QelcasterSettingsPage, m_pFilter);
      m_hList = User::FindControl(page.Activate(), WC_LISTVIEWA);
      const HWND hEditor = BeginEdit(m_hList, row);
      ASSERT_EQ(GetParent(hEditor), m_hList);
      SendMessageA(hEditor, WM_CHAR, VK_BACK, 0);
      end(page);
      EXPECT_FALSE(IsWindow(m_hList));
    }
    // Backspace turned the field's "64" into "6", and however the page ended, that 6 must not stay
    // pending.
    EXPECT_EQ(m_params.GetPending(kTtl), "64");
  }
}

TEST_F(SettingsPage, OpensAndClosesUnderConstantCommitsAndLeavesNothingBehind) {
  const auto openAndClose = [&](int nTimes) {
    // The thread is declared before the page, so it outlives it and commits go on until the page
    // is gone. Its destructor then requests the stop and joins.
    const std::jthread host([&](std::stop_token stop) {
      for (int i = 0; !stop.stop_requested(); Sleep(1)) {
        m_params.Set(kAddress, L"239.0.0." + std::to_wstring(++i % 256));
        m_params.Commit();
      }
    });
    for (int i = 0; i < nTimes; ++i) {
      Open();
      m_frame->ShowPage(kInfoTab);
      m_frame.reset();
    }

    BarePage page(CLSID_QelcasterSettingsPage, m_pFilter);
    for (int i = 0; i < 2 * nTimes; ++i) {
      // The count equals the rows listed in the first test. A refresh that overlaps the filling of
      // the list would show up as missing or repeated rows.
      EXPECT_EQ(ListView_GetItemCount(User::FindControl(page.Activate(), WC_LISTVIEWA)), 17);
      page->Deactivate();
    }
  };
  // The first round loads what the system keeps for good.
  openAndClose(1);
  const DWORD dwThreads = Support::CountThreads();
  const DWORD dwHandles = Support::CountHandles();

  constexpr int kRounds = 8;
  openAndClose(kRounds);
  // Threads may take a moment to end after the last frame has closed, so their number is awaited
  // and not read once.
  EXPECT_TRUE(WaitUntil([&] { return Support::CountThreads() <= dwThreads; }));
  // A lock may get a handle when it is first contended; a leak would cost one in every round.
  EXPECT_LT(Support::CountHandles(), dwHandles + kRounds / 2);
}

}  // namespace
