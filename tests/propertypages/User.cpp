/*
 * Finds windows by title or class, feeds them mouse and keyboard input, and waits to see the
 * effect. Clicks and keystrokes all end in Send, which only queues them, so a caller learns the
 * result by waiting in SeesClose or SeesFocusOn. DismissMessage goes through the whole order:
 * find, read, click, wait for the close.
 */
#include "propertypages/User.h"

#include <vector>

#include "support/Wait.h"

namespace User {
namespace {

using Support::WaitUntil;

void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Press gives a virtual key and no character. Type gives key 0 and puts a UTF-16 unit in the scan
// code's place, as KEYEVENTF_UNICODE requires.
void Stroke(WORD key, WORD character, DWORD dwFlags) {
  Send({{.type = INPUT_KEYBOARD, .ki = {key, character, dwFlags, 0, 0}},
        {.type = INPUT_KEYBOARD, .ki = {key, character, dwFlags | KEYEVENTF_KEYUP, 0, 0}}});
}

HWND FindVisibleDescendant(HWND hParent, const char* szClass) {
  for (HWND hChild = GetWindow(hParent, GW_CHILD); hChild;
       hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    // A hidden child is skipped with all that lies below it, even if a descendant has the right
    // class.
    if (!IsWindowVisible(hChild)) continue;
    char szFound[64] = {};
    GetClassNameA(hChild, szFound, sizeof(szFound));
    if (_stricmp(szFound, szClass) == 0) return hChild;
    if (const HWND hFound = FindVisibleDescendant(hChild, szClass)) return hFound;
  }
  return nullptr;
}

}  // namespace

std::string Read(HWND hWindow) {
  char szText[2048] = {};
  GetWindowTextA(hWindow, szText, sizeof(szText));
  return szText;
}

HWND FindTopWindow(const char* szTitle) {
  HWND hFound = nullptr;
  // Keeps the handle of the latest try. A null one counts as not visible, so the wait goes on.
  const auto isThere = [&] { return IsWindowVisible(hFound = FindWindowA(nullptr, szTitle)); };
  if (!WaitUntil(isThere)) return nullptr;
  // The answer comes when the window's thread has finished showing it.
  SendMessageA(hFound, WM_NULL, 0, 0);
  return hFound;
}

HWND FindControl(HWND hAncestor, const char* szClass) {
  HWND hFound = nullptr;
  std::ignore = WaitUntil([&] { return hFound = FindVisibleDescendant(hAncestor, szClass); });
  SendMessageA(hFound, WM_NULL, 0, 0);
  return hFound;
}

bool SeesClose(HWND hWindow) {
  return WaitUntil([&] { return !IsWindow(hWindow); });
}

bool SeesFocusOn(HWND hWindow) {
  return WaitUntil([&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // Thread 0 stands for the foreground thread, so focus in a background window does not count.
    return GetGUIThreadInfo(0, &info) && info.hwndFocus == hWindow;
  });
}

void Click(HWND hWindow) {
  RECT area{};
  GetClientRect(hWindow, &area);
  Click(hWindow, area);
}

void Click(HWND hWindow, RECT area, int nClicks) {
  POINT point{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ClientToScreen(hWindow, &point);

  // The pointer's coordinates divide the screen into 65536 steps.
  const LONG x = MulDiv(point.x, 0x10000, GetSystemMetrics(SM_CXSCREEN));
  // On a screen 1080 pixels high, 540 becomes 32768.
  const LONG y = MulDiv(point.y, 0x10000, GetSystemMetrics(SM_CYSCREEN));
  const auto at = [&](DWORD dwButton) {
    return INPUT{.type = INPUT_MOUSE,
                 .mi = {x, y, 0, MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwButton, 0, 0}};
  };
  // The pointer moves first, so two clicks make five inputs, sent as one batch.
  std::vector<INPUT> inputs{at(0)};
  for (int i = 0; i < nClicks; ++i) {
    inputs.insert(inputs.end(), {at(MOUSEEVENTF_LEFTDOWN), at(MOUSEEVENTF_LEFTUP)});
  }
  Send(inputs);
}

std::string DismissMessage(const char* szTitle) {
  constexpr int kTextId = 0xFFFF;
  const HWND hBox = FindTopWindow(szTitle);
  if (!hBox) return "";
  // The text must be read before the click, because it goes away with the box.
  const std::string text = Read(GetDlgItem(hBox, kTextId));
  Click(FindControl(hBox, "Button"));
  return SeesClose(hBox) ? text : "";
}

void Press(WORD key) { Stroke(key, 0, 0); }

void Type(std::wstring_view text) {
  for (const wchar_t character : text) Stroke(0, character, KEYEVENTF_UNICODE);
}

}  // namespace User
