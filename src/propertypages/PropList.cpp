#include "propertypages/PropList.h"

#include <vector>

#include "platform/Automation.h"
#include "propertypages/DialogControls.h"
#include "propertypages/ValueText.h"
#include "wintools/Strings.h"

namespace QLCProp {
namespace {

constexpr int kDroppedHeight = 280;

std::vector<CComBSTR> GetMeanings(IParamConfig* pParam, long lCount) {
  std::vector<BSTR> received(lCount);
  std::vector<CComBSTR> meanings(lCount);
  const HRESULT hr = pParam->EnumValidValues(&lCount, nullptr, received.data());
  for (std::size_t i = 0; i < received.size(); ++i) meanings[i].Attach(received[i]);
  if (hr != S_OK) meanings.clear();
  return meanings;
}

}  // namespace

CPropList::CPropList(HWND hList, const RECT& cell, IParamConfig* pParam, UINT id, long lValueCount)
    : CBaseControl(hList, pParam) {
  const std::vector<CComBSTR> meanings = GetMeanings(pParam, lValueCount);

  // The box is taller than a row; raised by its frame, it has its text where the row has.
  const LONG lTop = cell.top - GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CYBORDER);
  const RECT area{cell.left, lTop, cell.right, lTop + kDroppedHeight};
  if (meanings.empty() ||
      !CreateChild("ComboBox", WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST, area, hList, id)) {
    return;
  }

  HCombo box;
  box.Attach(GetWindow());
  for (const CComBSTR& meaning : meanings) box.AddString(WideToAnsi(meaning.View()).c_str());

  CComVariant value;
  if (SUCCEEDED(pParam->GetValue(&value, FALSE))) {
    if (const auto meaning = GetMeaning(pParam, value)) {
      box.SetCurSel(box.FindStringExact(meaning->c_str()));
    }
  }

  Open();
  SendMessageA(GetWindow(), CB_SHOWDROPDOWN, TRUE, 0);
}

void CPropList::Apply() {
  CComVariant value;
  if (SUCCEEDED(m_pParam->MeaningToValue(CComBSTR(AnsiToWide(GetText())).Get(), &value))) {
    m_pParam->SetValue(&value, FALSE);
  }
}

}  // namespace QLCProp
