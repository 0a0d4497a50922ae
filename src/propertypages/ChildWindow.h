#pragma once

#include <windows.h>

namespace QLCProp {

// Owns a standard control, and sees its messages before the control does. For the window's own
// thread; other threads may only send it messages.
class CChildWindow {
 public:
  CChildWindow() = default;
  virtual ~CChildWindow();
  CChildWindow(const CChildWindow&) = delete;
  CChildWindow& operator=(const CChildWindow&) = delete;

  // Null until the control is created, and again once anyone has destroyed it.
  HWND GetWindow() const { return m_hWindow; }

 protected:
  // The control is visible and a tab stop, whatever else `dwStyle` says.
  bool CreateChild(const char* szClass, DWORD dwStyle, const RECT& area, HWND hParent, UINT id);
  void DestroyChild();
  // From now on the control's messages pass through OnMessage.
  void Subclass();

  // True keeps the message from the control and answers it with 0. The object may be gone by the
  // time this returns.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  static LRESULT CALLBACK WindowProc(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam);
  void Unsubclass();

  HWND m_hWindow = nullptr;
  WNDPROC m_pfnPrevious = nullptr;
};

}  // namespace QLCProp
