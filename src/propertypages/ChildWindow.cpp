#include "propertypages/ChildWindow.h"

#include <utility>

#include "platform/Module.h"
#include "platform/Result.h"

namespace QLCProp {

CChildWindow::~CChildWindow() { DestroyChild(); }

bool CChildWindow::CreateChild(const char* szClass, DWORD dwStyle, const RECT& area, HWND hParent,
                               UINT id) {
  m_hWindow =
      CreateWindowExA(0, szClass, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | dwStyle, area.left,
                      area.top, area.right - area.left, area.bottom - area.top, hParent,
                      reinterpret_cast<HMENU>(UINT_PTR{id}), GetModuleInstance(), nullptr);
  return m_hWindow != nullptr;
}

void CChildWindow::DestroyChild() {
  if (!m_hWindow) return;
  Unsubclass();
  DestroyWindow(std::exchange(m_hWindow, nullptr));
}

void CChildWindow::Subclass() {
  SetWindowLongPtrA(m_hWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(m_hWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
}

void CChildWindow::Unsubclass() {
  if (const WNDPROC pfnPrevious = std::exchange(m_pfnPrevious, nullptr)) {
    SetWindowLongPtrA(m_hWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnPrevious));
  }
}

LRESULT CALLBACK CChildWindow::WindowProc(HWND hWindow, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  auto* pThis = reinterpret_cast<CChildWindow*>(GetWindowLongPtrA(hWindow, GWLP_USERDATA));
  const WNDPROC pfnPrevious = pThis->m_pfnPrevious;

  bool bHandled = false;
  if (message == WM_NCDESTROY) {
    pThis->Unsubclass();
    pThis->m_hWindow = nullptr;
  } else {
    CatchAll([&] {
      bHandled = pThis->OnMessage(message, wParam, lParam);
      return S_OK;
    });
  }
  return bHandled ? 0 : CallWindowProcA(pfnPrevious, hWindow, message, wParam, lParam);
}

}  // namespace QLCProp
