#pragma once

#include "propertypages/BaseControl.h"

namespace QLCProp {

// Offers the meanings of a parameter's valid values in a list, which drops down at once.
class CPropList final : public CBaseControl {
 public:
  CPropList(HWND hList, const RECT& cell, IParamConfig* pParam, UINT id, long lValueCount);

 private:
  void Apply() override;
};

}  // namespace QLCProp
