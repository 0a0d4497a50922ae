#pragma once

#include <windows.h>

#include <string>

// DirectShow counts time in units of 100 ns.
constexpr LONGLONG kUnitsPerMillisecond = 10'000;
constexpr LONGLONG kUnitsPerSecond = 10'000'000;

// A time as people read it in a log: "-1.5000000 sec".
std::string FormatReferenceTime(LONGLONG llTime);
