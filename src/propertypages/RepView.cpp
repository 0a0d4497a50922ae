#include "propertypages/RepView.h"

#include <commctrl.h>
#include <process.h>

#include <limits>

#include "platform/Automation.h"
#include "platform/Result.h"
#include "propertypages/PropEdit.h"
#include "propertypages/PropList.h"
#include "propertypages/ValueText.h"
#include "wintools/MessageWait.h"
#include "wintools/Strings.h"

namespace QLCProp {
namespace {

constexpr int kValueColumn = 1;
constexpr UINT kEditorId = 3;
constexpr LONG kTopMargin = 2;
constexpr LONG kRightMargin = 7;
// All that a list view shows of a cell.
constexpr std::size_t kMaxCellLength = 259;

}  // namespace

bool CRepView::Create(HWND hParent, const RECT& area, UINT id, IModuleConfig* pConfig) {
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);

  constexpr DWORD kStyle = WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  const RECT inner{area.left, area.top + kTopMargin, area.right - kRightMargin, area.bottom};
  if (!CreateChild(WC_LISTVIEWA, kStyle, inner, hParent, id)) return false;
  ListView_SetExtendedListViewStyleEx(GetWindow(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  Subclass();

  m_bHasConfig = pConfig != nullptr;
  StartThread();
  return true;
}

void CRepView::Destroy() {
  StopThread();
  DestroyEditor();
  Clear();
  DestroyChild();
}

void CRepView::AddColumn(const char* szTitle) {
  RECT client{};
  GetClientRect(GetWindow(), &client);

  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<char*>(szTitle);
  column.cx = static_cast<int>(client.right * 0.495 + 2.0);
  ListView_InsertColumn(GetWindow(), 0, &column);
}

HRESULT CRepView::AddParam(IParamConfig* pParam) {
  if (!pParam) return E_POINTER;
  CComBSTR wideName;
  RETURN_IF_FAILED(pParam->GetName(&wideName));
  std::string name = WideToAnsi(wideName.View());

  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = std::numeric_limits<int>::max();
  item.pszText = name.data();
  item.lParam = reinterpret_cast<LPARAM>(pParam);

  m_params.emplace_back(pParam);
  const int nRow = ListView_InsertItem(GetWindow(), &item);
  if (nRow < 0) {
    const DWORD dwError = GetLastError();
    m_params.pop_back();
    return dwError != ERROR_SUCCESS ? HRESULT_FROM_WIN32(dwError) : E_FAIL;
  }

  if (ListView_GetSelectionMark(GetWindow()) < 0) {
    constexpr UINT kCurrent = LVIS_FOCUSED | LVIS_SELECTED;
    ListView_SetItemState(GetWindow(), ListView_GetTopIndex(GetWindow()), kCurrent, kCurrent);
  }
  UpdateRow(nRow, pParam);
  return S_OK;
}

bool CRepView::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_KEYUP:
      if (wParam == VK_SPACE) BeginEdit(kEditorId);
      return false;
    case WM_LBUTTONDBLCLK:
      BeginEdit(kEditorId);
      return true;
    case WM_COMMAND:
      // Posted: the box is in the middle of handling the click, and must outlive that.
      if (HIWORD(wParam) == CBN_SELENDOK && m_pEditor && m_pEditor->GetWindow()) {
        PostMessageA(m_pEditor->GetWindow(), kMessageCloseEditor, 0, 0);
      }
      return false;
    case kMessageEditorClosed:
      OnEditorClosed();
      return true;
    case WM_DESTROY:
      // The frame has destroyed its windows without deactivating the page.
      StopThread();
      return false;
    default:
      return false;
  }
}

IParamConfig* CRepView::GetParam(int nRow) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = nRow;
  if (nRow < 0 || !ListView_GetItem(GetWindow(), &item)) return nullptr;
  return reinterpret_cast<IParamConfig*>(item.lParam);
}

void CRepView::UpdateRow(int nRow, IParamConfig* pParam) {
  CComVariant value;
  if (FAILED(pParam->GetValue(&value, FALSE))) return;
  std::string text =
      GetMeaning(pParam, value).value_or(VariantToText(value)).substr(0, kMaxCellLength);
  ListView_SetItemText(GetWindow(), nRow, kValueColumn, text.data());
}

void CRepView::Clear() {
  m_nEditedRow = -1;
  if (GetWindow()) ListView_DeleteAllItems(GetWindow());
  m_params.clear();
}

void CRepView::BeginEdit(UINT editorId) {
  DestroyEditor();

  const int nRow = ListView_GetNextItem(GetWindow(), -1, LVNI_FOCUSED);
  IParamConfig* pParam = GetParam(nRow);
  RECT cell{};
  if (!pParam || !ListView_GetSubItemRect(GetWindow(), nRow, kValueColumn, LVIR_LABEL, &cell)) {
    return;
  }
  BOOL bReadOnly = FALSE;
  pParam->GetReadOnly(&bReadOnly);
  if (bReadOnly) return;

  m_nEditedRow = nRow;
  long lValueCount = 0;
  if (SUCCEEDED(pParam->EnumValidValues(&lValueCount, nullptr, nullptr)) && lValueCount > 0) {
    m_pEditor = std::make_unique<CPropList>(GetWindow(), cell, pParam, editorId, lValueCount);
  } else {
    m_pEditor = std::make_unique<CPropEdit>(GetWindow(), cell, pParam, editorId);
  }
}

void CRepView::OnEditorClosed() {
  IParamConfig* pParam = GetParam(m_nEditedRow);
  if (!pParam) return;
  UpdateRow(m_nEditedRow, pParam);
  SendMessageA(GetParent(GetWindow()), kMessageValueEdited, 0, 0);
}

void CRepView::DestroyEditor() {
  if (const std::unique_ptr<CBaseControl> pEditor = std::move(m_pEditor)) pEditor->Close(true);
}

HRESULT CRepView::StartThread() {
  StopThread();
  m_thread.Reset(
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr)));
  return m_thread ? S_OK : E_FAIL;
}

void CRepView::StopThread() {
  if (!m_thread) return;
  m_terminateEvent.Set();

  // The refresher may be sending to the list, and cannot end before this thread has answered.
  const WinTools::syncObjects::CSyncObj thread = std::move(m_thread);
  WinTools::WaitDispatchingMessages(thread.Get());
}

unsigned __stdcall CRepView::ThreadProc(void* pView) {
  auto* pThis = static_cast<CRepView*>(pView);
  // Of two signalled events the first wins, so no stream of changes can put off the end.
  const HANDLE events[] = {pThis->m_terminateEvent.Get(), pThis->m_invalidateEvent.Get()};
  while (WaitForMultipleObjects(ARRAYSIZE(events), events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    CatchAll([&] {
      pThis->Refresh();
      return S_OK;
    });
  }
  return 0;
}

void CRepView::Refresh() {
  // Here and not in Invalidate, whose caller may be committing and must not wait for a window.
  if (m_bHasConfig) EnableWindow(GetWindow(), TRUE);

  const int nRows = ListView_GetItemCount(GetWindow());
  for (int nRow = 0; nRow < nRows; ++nRow) {
    if (IParamConfig* pParam = GetParam(nRow)) UpdateRow(nRow, pParam);
  }
}

}  // namespace QLCProp
