#include "propertypages/QelSettingsPropPage.h"

#include <vector>

#include "platform/Automation.h"
#include "platform/Result.h"
#include "propertypages/ValueText.h"
#include "resources/Resource.h"

namespace QLCProp {
namespace {

constexpr UINT kListId = 2;
// Pending values that a host sets come without a notification.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshPeriodMs = 1000;

bool IsEditable(IParamConfig* pParam) {
  BOOL bVisible = TRUE;
  BOOL bReadOnly = FALSE;
  return SUCCEEDED(pParam->GetVisible(&bVisible)) && bVisible &&
         SUCCEEDED(pParam->GetReadOnly(&bReadOnly)) && !bReadOnly;
}

}  // namespace

CUnknown* CQelSettingsPropPage::CreateInstance(IUnknown* pOuter, HRESULT*) {
  return new CQelSettingsPropPage(pOuter);
}

CQelSettingsPropPage::CQelSettingsPropPage(IUnknown* pOuter)
    : CBasePropertyPage(pOuter, IDD_SETTINGS, IDS_SETTINGS_TITLE) {}

// A frame may release a page without disconnecting it. The edits that the user has cancelled must
// not stay behind for the host's next commit.
CQelSettingsPropPage::~CQelSettingsPropPage() { OnDisconnect(); }

STDMETHODIMP CQelSettingsPropPage::OnModuleNotify(long, const GUID*) {
  m_view.Invalidate();
  return S_OK;
}

HRESULT CQelSettingsPropPage::OnConnect(IUnknown* pFilter) {
  m_pConfig = Query<IModuleConfig>(pFilter);
  if (m_pConfig) m_pConfig->RegisterForNotifies(this);
  return S_OK;
}

HRESULT CQelSettingsPropPage::OnDisconnect() {
  m_view.Destroy();
  if (m_pConfig) {
    m_pConfig->DeclineChanges();
    m_pConfig->UnregisterFromNotifies(this);
    m_pConfig.Reset();
  }
  return S_OK;
}

HRESULT CQelSettingsPropPage::OnActivate() {
  RECT area{};
  GetClientRect(GetWindow(), &area);
  m_view.Destroy();
  if (!m_view.Create(GetWindow(), area, kListId, m_pConfig)) return E_FAIL;
  m_view.AddColumn("Value");
  m_view.AddColumn("Parameter");

  SetTimer(GetWindow(), kRefreshTimer, kRefreshPeriodMs, nullptr);
  return m_pConfig ? AddRows() : S_OK;
}

HRESULT CQelSettingsPropPage::OnDeactivate() {
  KillTimer(GetWindow(), kRefreshTimer);
  m_view.Destroy();
  return S_OK;
}

HRESULT CQelSettingsPropPage::OnApplyChanges() {
  if (!m_pConfig) return S_OK;

  CComVariant reason;
  const HRESULT hr = m_pConfig->CommitChanges(&reason);
  if (FAILED(hr)) {
    m_pConfig->DeclineChanges();
    if (reason.vt == VT_BSTR && reason.bstrVal) {
      MessageBoxA(GetWindow(), VariantToText(reason).c_str(), "Warning", MB_OK);
    }
  }
  return hr;
}

INT_PTR CQelSettingsPropPage::OnReceiveMessage(HWND hWindow, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == kMessageValueEdited) SetDirty();
  if (message == WM_TIMER) m_view.Invalidate();
  return CBasePropertyPage::OnReceiveMessage(hWindow, message, wParam, lParam);
}

HRESULT CQelSettingsPropPage::AddRows() {
  long lCount = 0;
  RETURN_IF_FAILED(m_pConfig->EnumParams(&lCount, nullptr));
  std::vector<GUID> ids(lCount);
  RETURN_IF_FAILED(m_pConfig->EnumParams(&lCount, ids.data()));

  for (const GUID& id : ids) {
    CComPtr<IParamConfig> pParam;
    if (SUCCEEDED(m_pConfig->GetParamConfig(&id, &pParam)) && IsEditable(pParam)) {
      m_view.AddParam(pParam);
    }
  }
  m_view.Invalidate();
  return S_OK;
}

}  // namespace QLCProp
