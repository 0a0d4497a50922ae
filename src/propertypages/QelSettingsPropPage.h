#pragma once

#include "platform/BasePropertyPage.h"
#include "propertypages/RepView.h"
#include "qelcaster/ModuleConfig.h"

namespace QLCProp {

// "Main settings": the filter's visible, writable parameters. An edit is a pending value until the
// frame applies the page. OnModuleNotify comes on any thread, all else on the frame's.
class CQelSettingsPropPage final : public CBasePropertyPage, public IModuleCallback {
 public:
  static CUnknown* CreateInstance(IUnknown* pOuter, HRESULT* phr);

  FORWARD_IUNKNOWN_TO_OWNER

  STDMETHODIMP OnModuleNotify(long lCount, const GUID* pIds) override;

 private:
  explicit CQelSettingsPropPage(IUnknown* pOuter);
  ~CQelSettingsPropPage() override;

  HRESULT OnConnect(IUnknown* pFilter) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam) override;

  HRESULT AddRows();

  CRepView m_view;
  CComPtr<IModuleConfig> m_pConfig;
};

}  // namespace QLCProp
