#pragma once

#include <windows.h>

namespace Endurance {

struct Holdings {
  DWORD dwHandles;
  DWORD dwThreads;
};

struct Balance {
  Holdings before;
  Holdings after;
};

// In each round a filter is created, connected, run, stopped and released. Its status is read all
// the while and its settings are changed while it streams; the transports take turns, and over TCP
// clients come, stall and go. Tells what the process holds before and after the rounds, and throws
// when the filter fails or stops sending.
Balance RunRounds(int nRounds);

}  // namespace Endurance
