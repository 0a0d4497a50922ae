#pragma once

#include <windows.h>

#include <array>
#include <string>

// A request names its categories in a mask.
enum LogCategory : DWORD {
  kLogTiming = 0x001,
  kLogTrace = 0x002,
  kLogMemory = 0x004,
  kLogLocking = 0x008,
  kLogError = 0x010,
  kLogCustom1 = 0x020,
  kLogCustom2 = 0x040,
  kLogCustom3 = 0x080,
  kLogCustom4 = 0x100,
  kLogCustom5 = 0x200,
};

// By bit number. A name stands in every line and is also that of the category's setting.
constexpr std::array kLogCategoryNames = {"TIMING",  "TRACE",   "MEMORY",  "LOCKING", "ERROR",
                                          "CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "CUSTOM5"};

struct LogSettings {
  // From the ".ini" file beside the module, or else from the module's key in the registry.
  static LogSettings Load(const std::string& modulePath);

  // The highest level that each category lets through; 0 switches it off.
  std::array<DWORD, kLogCategoryNames.size()> levels = {};
  bool bEnableInRelease = false;
  std::string filePath;
};

// What follows the last separator of a path.
const char* GetFileName(const char* szPath);
