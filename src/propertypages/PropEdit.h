#pragma once

#include "propertypages/BaseControl.h"

namespace QLCProp {

// Edits a number or a text in a one-line field.
class CPropEdit final : public CBaseControl {
 public:
  CPropEdit(HWND hList, const RECT& cell, IParamConfig* pParam, UINT id);

 private:
  void Apply() override;
};

}  // namespace QLCProp
