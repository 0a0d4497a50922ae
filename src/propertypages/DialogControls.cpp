#include "propertypages/DialogControls.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "wintools/Strings.h"

namespace QLCProp {

void HRadioGroup::Set(HWND hDialog, UINT value) const {
  for (const Button& button : m_table) {
    CheckDlgButton(hDialog, button.id, button.value == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

UINT HRadioGroup::Get(HWND hDialog) const {
  for (const Button& button : m_table) {
    if (IsDlgButtonChecked(hDialog, button.id) == BST_CHECKED) return button.value;
  }
  return 0;
}

int HBaseCtrl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return IsAttached() ? static_cast<int>(SendMessageA(m_hWindow, message, wParam, lParam)) : kNone;
}

int HBaseCtrl::SendPointer(UINT message, WPARAM wParam, const void* pData) const {
  return pData ? Send(message, wParam, reinterpret_cast<LPARAM>(pData)) : kNone;
}

std::string HBaseCtrl::ReadText() const {
  char szText[kTextCapacity] = {};
  SendPointer(WM_GETTEXT, kTextCapacity, szText);
  return szText;
}

void HEdit::SetText(const char* szText) { SendPointer(WM_SETTEXT, 0, szText); }

void HEdit::SetInt(int nValue) { SetText(std::to_string(nValue).c_str()); }

void HEdit::SetFloat(double value) {
  SetText(WinTools::FormatString("%5.2f", std::trunc(value * 100) / 100).c_str());
}

void HEdit::LimitText(UINT count) { Send(EM_LIMITTEXT, count); }

std::optional<std::string> HEdit::GetText() const {
  if (!IsAttached() || Send(WM_GETTEXTLENGTH) >= kTextCapacity) return std::nullopt;
  return ReadText();
}

std::optional<int> HEdit::GetInt() const {
  if (const auto text = GetText()) return std::strtol(text->c_str(), nullptr, 10);
  return std::nullopt;
}

std::optional<double> HEdit::GetFloat() const {
  if (const auto text = GetText()) return std::strtod(text->c_str(), nullptr);
  return std::nullopt;
}

void HCombo::AddString(const char* szText) { SendPointer(CB_ADDSTRING, 0, szText); }

void HCombo::ResetContent() { Send(CB_RESETCONTENT); }

int HCombo::FindStringExact(const char* szText) const {
  return SendPointer(CB_FINDSTRINGEXACT, 0, szText);
}

void HCombo::SetText(const char* szText) { SendPointer(WM_SETTEXT, 0, szText); }

int HCombo::GetText(std::span<char> buffer) const {
  return SendPointer(WM_GETTEXT, buffer.size(), buffer.data());
}

void HCombo::SetCurSel(int nIndex) {
  if (nIndex >= 0) Send(CB_SETCURSEL, nIndex);
}

int HCombo::SelectString(const char* szPrefix) { return SendPointer(CB_SELECTSTRING, 0, szPrefix); }

int HCombo::GetCurSel() const { return Send(CB_GETCURSEL); }

void HButton::SetCheck(bool bChecked) { Send(BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED); }

void HButton::SetIndeterminate() { Send(BM_SETCHECK, BST_INDETERMINATE); }

int HButton::HasState(int nState) const {
  return IsAttached() ? Send(BM_GETCHECK) == nState : kNone;
}

void HSpin::SetRange(int nMinimum, int nMaximum) { Send(UDM_SETRANGE32, nMinimum, nMaximum); }

void HSpin::SetStep(UINT step) {
  const UDACCEL acceleration{.nSec = 1, .nInc = step};
  SendPointer(UDM_SETACCEL, 1, &acceleration);
}

UINT HSpin::GetStep() const {
  UDACCEL acceleration{};
  SendPointer(UDM_GETACCEL, 1, &acceleration);
  return acceleration.nInc;
}

void HSpin::SetPos(short position) { Send(UDM_SETPOS, 0, position); }

int HSpin::GetPos() const { return IsAttached() ? static_cast<short>(Send(UDM_GETPOS)) : 0; }

void HSlider::SetRange(int nOneEnd, int nOtherEnd) {
  m_nMinimum = std::min(nOneEnd, nOtherEnd);
  m_nMaximum = std::max(nOneEnd, nOtherEnd);
  // TBM_SETRANGE has only 16 bits for each end.
  Send(TBM_SETRANGEMIN, FALSE, m_nMinimum);
  Send(TBM_SETRANGEMAX, TRUE, m_nMaximum);
  SetPos(m_nPosition);
}

void HSlider::SetPos(int nPosition) {
  m_nPosition = std::clamp(nPosition, m_nMinimum, m_nMaximum);
  Send(TBM_SETPOS, TRUE, m_nPosition);
}

int HSlider::GetPos() {
  if (IsAttached()) m_nPosition = Send(TBM_GETPOS);
  return m_nPosition;
}

}  // namespace QLCProp
