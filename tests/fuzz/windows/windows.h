// As much of Windows as the parsers and packetizers need, for building them where there is none.
// The integers have the widths that they have on Windows.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using LONGLONG = long long;
using ULONGLONG = unsigned long long;

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr auto E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr auto E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr auto E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr auto E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The fuzzer has one thread and opens no handle.
struct CRITICAL_SECTION {};
inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION*) {}
inline void LeaveCriticalSection(CRITICAL_SECTION*) {}

using HANDLE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = nullptr;
inline void CloseHandle(HANDLE) {}
