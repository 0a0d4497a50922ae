#include "engine/EngineLibrary.h"

#include <winsock2.h>

#include "engine/ModuleTable.h"
#include "engine/parsers/mpeg4/CodeTables.h"

namespace Qelcaster {
namespace {

CCritSecObj g_libraryLock;
DWORD g_dwUses = 0;
bool g_bSocketsStarted = false;

}  // namespace

// What can throw comes first, so that a start that fails has not counted as a use.
HRESULT InitEngineLibrary() {
  const CAutoLockCS lock(&g_libraryLock);
  if (g_dwUses == 0) {
    RegisterModules(CQelModuleFactory::GetInstance());
    InitDmvLengthTable();
    WSADATA sockets;
    g_bSocketsStarted = WSAStartup(MAKEWORD(2, 0), &sockets) == 0;
  }
  ++g_dwUses;
  return S_OK;
}

HRESULT ReleaseEngineLibrary() {
  const CAutoLockCS lock(&g_libraryLock);
  if (g_dwUses == 0 || --g_dwUses > 0) return S_OK;
  CQelModuleFactory::DeleteInstance();
  FreeDmvLengthTable();
  if (g_bSocketsStarted) WSACleanup();
  return S_OK;
}

}  // namespace Qelcaster
