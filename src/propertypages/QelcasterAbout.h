#pragma once

#include <memory>
#include <type_traits>

#include "platform/BasePropertyPage.h"
#include "qelcaster/ModuleConfig.h"

namespace QLCProp {

// "About": the product's logo, name and version.
class CQelcasterAbout final : public CBasePropertyPage {
 public:
  static CUnknown* CreateInstance(IUnknown* pOuter, HRESULT* phr);

 private:
  struct BitmapDeleter {
    void operator()(HBITMAP hBitmap) const { DeleteObject(hBitmap); }
  };

  explicit CQelcasterAbout(IUnknown* pOuter);

  HRESULT OnConnect(IUnknown* pFilter) override;
  HRESULT OnActivate() override;
  INT_PTR OnReceiveMessage(HWND hWindow, UINT message, WPARAM wParam, LPARAM lParam) override;

  void DrawLogo(HDC hTarget);

  std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter> m_logo;
  CComPtr<IModuleConfig> m_pConfig;
};

}  // namespace QLCProp
