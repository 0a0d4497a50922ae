// Thin wrappers around the standard dialog controls. They do not own their windows.

#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>

namespace QLCProp {

// Radio buttons, each of which stands for a value.
class HRadioGroup {
 public:
  struct Button {
    UINT id;
    UINT value;
  };

  // The table is not copied.
  std::span<const Button> SetTable(std::span<const Button> table) { return m_table = table; }
  void Set(HWND hDialog, UINT value) const;
  // 0 when no button is checked.
  UINT Get(HWND hDialog) const;

 private:
  std::span<const Button> m_table;
};

// Without a window a wrapper does nothing, and answers a question with -1 or with nothing.
class HBaseCtrl {
 public:
  void Attach(HWND hWindow) { m_hWindow = hWindow; }
  void Disable(bool bDisable) { EnableWindow(m_hWindow, !bDisable); }

 protected:
  static constexpr int kNone = -1;
  // With the terminator.
  static constexpr int kTextCapacity = 250;

  bool IsAttached() const { return m_hWindow != nullptr; }
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  int SendPointer(UINT message, WPARAM wParam, const void* pData) const;
  // Cut to the capacity.
  std::string ReadText() const;

 private:
  HWND m_hWindow = nullptr;
};

class HEdit : public HBaseCtrl {
 public:
  void SetText(const char* szText);
  void SetInt(int nValue);
  // With two decimals, not rounded.
  void SetFloat(double value);
  void LimitText(UINT count);

  // Nothing for a text of 250 characters or more.
  std::optional<std::string> GetText() const;
  std::optional<int> GetInt() const;
  std::optional<double> GetFloat() const;
};

class HCombo : public HBaseCtrl {
 public:
  void AddString(const char* szText);
  void ResetContent();
  int FindStringExact(const char* szText) const;

  void SetText(const char* szText);
  std::string GetText() const { return ReadText(); }
  // Gives the number of characters copied.
  int GetText(std::span<char> buffer) const;

  // A negative index leaves the selection as it is.
  void SetCurSel(int nIndex);
  int SelectString(const char* szPrefix);
  int GetCurSel() const;
};

class HButton : public HBaseCtrl {
 public:
  void SetCheck(bool bChecked);
  void SetIndeterminate();
  int IsChecked() const { return HasState(BST_CHECKED); }
  int IsIndeterminate() const { return HasState(BST_INDETERMINATE); }

 private:
  int HasState(int nState) const;
};

// An up-down control. Without a window its step and its position are 0.
class HSpin : public HBaseCtrl {
 public:
  void SetRange(int nMinimum, int nMaximum);
  // Of a button that has been held down for a second.
  void SetStep(UINT step);
  UINT GetStep() const;
  void SetPos(short position);
  int GetPos() const;
};

// A trackbar, whose range and position are kept also without a window.
class HSlider : public HBaseCtrl {
 public:
  // The ends may come in either order.
  void SetRange(int nOneEnd, int nOtherEnd);
  void SetPos(int nPosition);
  int GetPos();

 private:
  int m_nMinimum = 0;
  int m_nMaximum = 0;
  int m_nPosition = 0;
};

}  // namespace QLCProp
