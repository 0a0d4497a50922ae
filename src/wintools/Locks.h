#pragma once

#include "platform/CritSec.h"

namespace WinTools::syncObjects {

// The engine's names for the one kind of lock that the module has.
using CCritSecObj = CCritSec;
using CAutoLockCS = CAutoLock;

}  // namespace WinTools::syncObjects
