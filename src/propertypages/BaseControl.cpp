#include "propertypages/BaseControl.h"

#include <utility>

#include "platform/Result.h"

namespace QLCProp {
namespace {

// The key about which the dialog manager asks with WM_GETDLGCODE, or 0.
WPARAM GetPressedKey(LPARAM lParam) {
  const auto* pMessage = reinterpret_cast<const MSG*>(lParam);
  return pMessage && pMessage->message == WM_KEYDOWN ? pMessage->wParam : 0;
}

}  // namespace

void CBaseControl::Close(bool bApply) {
  if (!GetWindow() || std::exchange(m_bClosing, true)) return;

  // The editor goes away even if its value cannot be taken.
  CatchAll([&] {
    if (bApply) Apply();
    return S_OK;
  });
  if (GetFocus() == GetWindow()) SetFocus(m_hList);
  DestroyChild();

  // Last, because this reaches the property frame, which may answer by closing the page.
  SendMessageA(m_hList, kMessageEditorClosed, 0, 0);
}

void CBaseControl::Open() {
  SetFocus(GetWindow());
  CopyParentFont();
  Subclass();
}

std::string CBaseControl::GetText() const {
  const int nLength = GetWindowTextLengthA(GetWindow());
  std::string text(nLength, '\0');
  text.resize(GetWindowTextA(GetWindow(), text.data(), nLength + 1));
  return text;
}

bool CBaseControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_bClosing) return false;

  bool bApply = true;
  switch (message) {
    case WM_KILLFOCUS:
    case kMessageCloseEditor:
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) != CBN_SELENDOK && HIWORD(wParam) != CBN_SELENDCANCEL) return false;
      break;
    case WM_GETDLGCODE: {
      // The key is not claimed, so it goes on to work the frame as it does anywhere else.
      const WPARAM key = GetPressedKey(lParam);
      if (key != VK_RETURN && key != VK_TAB && key != VK_ESCAPE) return false;
      bApply = key != VK_ESCAPE;
      break;
    }
    default:
      return false;
  }
  Close(bApply);
  return true;
}

void CBaseControl::CopyParentFont() {
  SendMessageA(GetWindow(), WM_SETFONT, SendMessageA(m_hList, WM_GETFONT, 0, 0), TRUE);
}

}  // namespace QLCProp
