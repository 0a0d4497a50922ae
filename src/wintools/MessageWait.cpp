/*
 * Alternates between waiting and delivering sent messages, and recomputes the time left after each
 * wake-up so that messages do not prolong the timeout.
 */
#include "wintools/MessageWait.h"

namespace WinTools {

bool WaitDispatchingMessages(HANDLE hObject, DWORD dwTimeout) {
  const ULONGLONG ullStart = GetTickCount64();
  for (DWORD dwLeft = dwTimeout;;) {
    const DWORD dwResult =
        MsgWaitForMultipleObjectsEx(1, &hObject, dwLeft, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    if (dwResult != WAIT_OBJECT_0 + 1) return dwResult == WAIT_OBJECT_0;

    MSG message;
    // Delivers the sent messages as a side effect; the retrieved message is not used.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (dwTimeout == INFINITE) continue;
    const ULONGLONG ullElapsed = GetTickCount64() - ullStart;
    if (ullElapsed >= dwTimeout) return false;
    dwLeft = static_cast<DWORD>(dwTimeout - ullElapsed);
  }
}

}  // namespace WinTools
