#pragma once

#include <windows.h>

namespace WinTools {

// Waits for a kernel object, and meanwhile answers the messages that other threads send to this
// thread's windows. Posted messages stay in the queue. True when the object was signalled.
bool WaitDispatchingMessages(HANDLE hObject, DWORD dwTimeout = INFINITE);

}  // namespace WinTools
