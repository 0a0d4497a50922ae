#include "propertypages/PropEdit.h"

#include "platform/Automation.h"
#include "propertypages/ValueText.h"

namespace QLCProp {

CPropEdit::CPropEdit(HWND hList, const RECT& cell, IParamConfig* pParam, UINT id)
    : CBaseControl(hList, pParam) {
  if (!CreateChild("Edit", WS_BORDER | ES_AUTOHSCROLL, cell, hList, id)) return;
  Open();

  // The whole text, though the list cuts a long one: what the field holds is written back.
  CComVariant value;
  m_pParam->GetValue(&value, FALSE);
  const std::string text = VariantToText(value);
  SetWindowTextA(GetWindow(), text.c_str());
  SendMessageA(GetWindow(), EM_SETSEL, text.size(), text.size());
}

void CPropEdit::Apply() {
  CComVariant value;
  if (FAILED(m_pParam->GetValue(&value, FALSE))) return;
  TextToVariant(GetText(), value);
  m_pParam->SetValue(&value, FALSE);
}

}  // namespace QLCProp
