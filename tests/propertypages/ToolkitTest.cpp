/*
 * Tests the conversion between typed text and variants, and then the thin wrappers around the
 * system's controls. The wrappers are also called before Attach, where they have to answer with an
 * empty result or -1, or keep the position themselves. The fixture's hidden window is the parent
 * of the controls and takes them along when it is destroyed.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "propertypages/DialogControls.h"
#include "propertypages/ValueText.h"

namespace QLCProp {
namespace {

TEST(ValueText, ReadsBackWhatIsTypedInTheTypeOfTheValue) {
  // Integers are read as decimal up to the first character that does not fit, so "010" is 10 and
  // "none" is 0. Values out of range stop at the limit of the type: -99999999999 becomes
  // -2147483648 as VT_I4 but stays whole as VT_I8.
  const struct {
    VARTYPE type;
    const char* szTyped;
    const char* szShown;
  } cases[] = {
      {VT_INT, " +12abc", "12"},
      {VT_INT, "none", "0"},
      {VT_INT, "010", "10"},
      {VT_INT, "99999999999", "2147483647"},
      {VT_I4, "-99999999999", "-2147483648"},
      {VT_UI4, "-1", "-1"},
      {VT_I2, "-2", "-2"},
      {VT_UI1, "200", "200"},
      {VT_I8, "-99999999999", "-99999999999"},
      {VT_R4, "2.5 s", "2.50"},
      {VT_R8, "3.14159", "3.14"},
      {VT_BOOL, "true", "True"},
      {VT_BOOL, "", "False"},
      {VT_BSTR, " 12abc", " 12abc"},
  };
  for (const auto& c : cases) {
    CComVariant value;
    // Only the type is set, since TextToVariant takes from it how to read the text and must leave
    // it unchanged.
    value.vt = c.type;
    TextToVariant(c.szTyped, value);
    EXPECT_EQ(value.vt, c.type);
    EXPECT_EQ(VariantToText(value), c.szShown);
  }
}

class DialogControls : public testing::Test {
 protected:
  DialogControls() { InitCommonControls(); }
  ~DialogControls() override { DestroyWindow(m_hDialog); }

  HWND Create(const char* szClass, DWORD dwStyle = 0, UINT_PTR id = 0) {
    return CreateWindowA(szClass, "", WS_CHILD | dwStyle, 0, 0, 100, 100, m_hDialog,
                         reinterpret_cast<HMENU>(id), nullptr, nullptr);
  }

  const HWND m_hDialog = CreateWindowA(WC_STATICA, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0);
};

TEST_F(DialogControls, AnEditFieldHoldsNumbersAndShortTexts) {
  HEdit edit;
  EXPECT_FALSE(edit.GetInt());
  edit.Attach(Create(WC_EDITA, ES_AUTOHSCROLL));

  // The text is at least five characters wide and cut after two decimals, not rounded: 3.14159
  // gets a leading space and 12.999 becomes "12.99".
  for (const auto& [value, szText] :
       {std::pair{3.14159, " 3.14"}, {12.999, "12.99"}, {-1.5, "-1.50"}}) {
    edit.SetFloat(value);
    EXPECT_EQ(edit.GetText(), szText);
  }
  EXPECT_EQ(edit.GetFloat(), -1.5);
  edit.SetText("12abc");
  // A null text leaves the field as it is, which is why 12 can still be read from "12abc"
  // afterwards.
  edit.SetText(nullptr);
  EXPECT_EQ(edit.GetInt(), 12);

  edit.SetText(std::string(249, 'x').c_str());
  EXPECT_EQ(edit.GetText(), std::string(249, 'x'));
  // The longest text that can be read has 249 characters. One more gives no text at all instead of
  // a shortened one.
  edit.SetText(std::string(250, 'x').c_str());
  EXPECT_FALSE(edit.GetText());
}

TEST_F(DialogControls, AComboBoxFindsEntriesByPrefixOrInFull) {
  HCombo combo;
  EXPECT_EQ(combo.GetCurSel(), -1);
  combo.Attach(Create(WC_COMBOBOXA, CBS_DROPDOWNLIST));
  for (const char* szEntry : {"UDP", "RTP/AVP over TCP", "RTP/AVP"}) combo.AddString(szEntry);

  EXPECT_EQ(combo.FindStringExact("RTP/AVP"), 2);
  // The search by prefix stops at entry 1, "RTP/AVP over TCP", although entry 2 matches in full.
  EXPECT_EQ(combo.SelectString("RTP/AVP"), 1);
  // "RTP" matches no entry in full, and the failed search must leave the selection at entry 1
  // instead of clearing it.
  combo.SetCurSel(combo.FindStringExact("RTP"));
  EXPECT_EQ(combo.GetText(), "RTP/AVP over TCP");
  combo.ResetContent();
  EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST_F(DialogControls, ButtonsTellTheirState) {
  HButton box;
  EXPECT_EQ(box.IsChecked(), -1);
  box.Attach(Create(WC_BUTTONA, BS_3STATE));
  box.SetIndeterminate();
  EXPECT_EQ(std::pair(box.IsChecked(), box.IsIndeterminate()), std::pair(0, 1));
  box.SetCheck(true);
  EXPECT_EQ(std::pair(box.IsChecked(), box.IsIndeterminate()), std::pair(1, 0));

  const HRadioGroup::Button buttons[] = {{1, 10}, {2, 20}};
  for (const auto& button : buttons) Create(WC_BUTTONA, BS_RADIOBUTTON, button.id);
  HRadioGroup group;
  group.SetTable(buttons);
  // No button stands for 30. As 20 was set just before, reading 0 shows that the old choice was
  // cleared and not kept.
  for (const auto& [set, read] : {std::pair{10u, 10u}, {20u, 20u}, {30u, 0u}}) {
    group.Set(m_hDialog, set);
    EXPECT_EQ(group.Get(m_hDialog), read);
  }
}

TEST_F(DialogControls, SpinnersAndSlidersKeepToTheirRange) {
  HSpin spin;
  spin.Attach(Create(UPDOWN_CLASSA));
  spin.SetRange(-10, 10);
  spin.SetPos(-7);
  spin.SetStep(5);
  EXPECT_EQ(spin.GetPos(), -7);
  EXPECT_EQ(spin.GetStep(), 5u);

  HSlider slider;
  // The slider has no window yet and its limits are given in reverse, but 15 is still held to the
  // upper end, 10.
  slider.SetRange(10, 0);
  slider.SetPos(15);
  EXPECT_EQ(slider.GetPos(), 10);
  slider.Attach(Create(TRACKBAR_CLASSA));
  // Both limits exceed 65535, so they would be damaged if packed into 16 bits each. The position
  // has to move up to the new minimum.
  slider.SetRange(100'000, 200'000);
  EXPECT_EQ(slider.GetPos(), 100'000);
}

}  // namespace
}  // namespace QLCProp
