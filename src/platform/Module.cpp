#include "platform/Module.h"

#include <atomic>

// Provided by the linker.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

std::atomic<long> g_lModuleLocks = 0;

}  // namespace

HINSTANCE GetModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

std::wstring GetModulePath(HINSTANCE hModule) {
  std::wstring path(UNICODE_STRING_MAX_CHARS, L'\0');
  return path.substr(0, GetModuleFileNameW(hModule, path.data(), static_cast<DWORD>(path.size())));
}

void LockModule() { ++g_lModuleLocks; }

void UnlockModule() { --g_lModuleLocks; }

bool IsModuleLocked() { return g_lModuleLocks > 0; }
