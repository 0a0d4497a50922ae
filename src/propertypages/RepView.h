#pragma once

#include <memory>
#include <vector>

#include "platform/ComPtr.h"
#include "propertypages/BaseControl.h"
#include "propertypages/ChildWindow.h"
#include "qelcaster/ModuleConfig.h"
#include "wintools/Events.h"

namespace QLCProp {

// From the list to its parent, after every edit.
constexpr UINT kMessageValueEdited = WM_USER + 101;

// A list of parameters with their pending values, which the user edits in place. Any thread may
// call Invalidate; all else is for the window's thread. A refresher thread rewrites the values,
// and needs no lock: it reaches the rows by messages only, and ends before they do.
class CRepView final : public CChildWindow {
 public:
  ~CRepView() override { Destroy(); }

  bool Create(HWND hParent, const RECT& area, UINT id, IModuleConfig* pConfig);
  // An open editor applies its value first.
  void Destroy();

  // To the left of those that there are.
  void AddColumn(const char* szTitle);
  HRESULT AddParam(IParamConfig* pParam);
  // Has the refresher read all values again.
  void Invalidate() { m_invalidateEvent.Set(); }

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  IParamConfig* GetParam(int nRow) const;
  void UpdateRow(int nRow, IParamConfig* pParam);
  void Clear();

  void BeginEdit(UINT editorId);
  void OnEditorClosed();
  void DestroyEditor();

  HRESULT StartThread();
  void StopThread();
  static unsigned __stdcall ThreadProc(void* pView);
  void Refresh();

  // The references behind the rows' item data.
  std::vector<CComPtr<IParamConfig>> m_params;
  bool m_bHasConfig = false;

  // Outlives its window: an editor closes from within its own window procedure.
  std::unique_ptr<CBaseControl> m_pEditor;
  int m_nEditedRow = -1;

  WinTools::syncObjects::CSyncObj m_thread;
  WinTools::syncObjects::CEventObj m_invalidateEvent{WinTools::syncObjects::EventReset::kAuto};
  WinTools::syncObjects::CEventObj m_terminateEvent{WinTools::syncObjects::EventReset::kAuto};
};

}  // namespace QLCProp
