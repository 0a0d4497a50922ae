#pragma once

#include "engine/core/QelModuleFactory.h"

namespace Qelcaster {

constexpr char kInputRateControlName[] = "Input rate control";
constexpr char kOutputRateControlName[] = "Output rate control";
constexpr char kSynchronizerName[] = "Synchronizer";

// Registers every module that a pipe can consist of.
void RegisterModules(CQelModuleFactory& factory);

}  // namespace Qelcaster
