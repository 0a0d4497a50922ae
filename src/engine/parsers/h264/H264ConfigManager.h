#pragma once

#include "engine/parsers/h264/H264PicParamSet.h"
#include "engine/parsers/h264/H264SeqParamSet.h"

namespace Qelcaster::Parsers {

// Where the readers of slice headers and SEI messages get the parameter sets that they depend on.
class IH264ConfigManager {
 public:
  // The active one; null when there is none.
  virtual const SeqParameterSet* GetSeqParameterSet() = 0;
  // Activates the set and the sequence parameter set that it names; null when either is missing.
  virtual const PicParameterSet* GetPicParameterSet(DWORD dwID) = 0;

 protected:
  ~IH264ConfigManager() = default;
};

}  // namespace Qelcaster::Parsers
