#pragma once

#include <string>

#include "platform/ComPtr.h"
#include "propertypages/ChildWindow.h"
#include "qelcaster/ModuleConfig.h"

namespace QLCProp {

// Asks an editor to apply its value and close.
constexpr UINT kMessageCloseEditor = WM_USER + 1;
// From an editor to its parent, after the editor's window has gone.
constexpr UINT kMessageEditorClosed = WM_APP;

// An editor for one parameter, laid over a cell of the list. It lasts as long as it has the focus;
// unless Esc closes it, it makes what it shows the parameter's pending value.
class CBaseControl : public CChildWindow {
 public:
  // Does nothing to an editor that has no window, or is closing already.
  void Close(bool bApply);

 protected:
  CBaseControl(HWND hList, IParamConfig* pParam) : m_pParam(pParam), m_hList(hList) {}

  // Hands the new window to the user.
  void Open();
  std::string GetText() const;

  // A value that the parameter refuses changes nothing.
  virtual void Apply() {}

  const CComPtr<IParamConfig> m_pParam;

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CopyParentFont();

  const HWND m_hList;
  bool m_bClosing = false;
};

}  // namespace QLCProp
