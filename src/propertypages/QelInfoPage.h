#pragma once

#include "platform/BasePropertyPage.h"
#include "qelcaster/ModuleConfig.h"

namespace QLCProp {

// "Information": shows the filter's live status and saves its session description to a file.
class CQelInfoPage final : public CBasePropertyPage {
 public:
  static CUnknown* CreateInstance(IUnknown* pOuter, HRESULT* phr);

 private:
  explicit CQelInfoPage(IUnknown* pOuter);

  HRESULT OnConnect(IUnknown* pFilter) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  INT_PTR OnReceiveMessage(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam) override;

  void RefreshStatus();
  void OfferToSaveSdp();
  bool SaveSdpToFile(const wchar_t* szPath);

  CComPtr<IModuleConfig> m_pConfig;
};

}  // namespace QLCProp
