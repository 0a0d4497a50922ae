// What a user sees and does. Input goes through the system's queue, so it takes effect later.

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace User {

std::string Read(HWND hWindow);

// These two wait for a visible window, and give null if none comes.
HWND FindTopWindow(const char* szTitle);
HWND FindControl(HWND hAncestor, const char* szClass);
// Whether the window went away before the deadline.
[[nodiscard]] bool SeesClose(HWND hWindow);
[[nodiscard]] bool SeesFocusOn(HWND hWindow);

// In the middle of the window, or of an area in its client coordinates.
void Click(HWND hWindow);
void Click(HWND hWindow, RECT area, int nClicks = 1);

// Waits for a message box, closes it and gives its text.
std::string DismissMessage(const char* szTitle);

void Press(WORD key);
void Type(std::wstring_view text);

}  // namespace User
