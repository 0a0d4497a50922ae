#pragma once

#include <windows.h>

#include <cstdarg>
#include <optional>
#include <string>

#include "logging/LogSettings.h"
#include "platform/CritSec.h"
#include "platform/Handle.h"

// The diagnostic log: lines to the debugger and, if one is set, to a file. Any thread may log.
// The settings never change, so filtering takes no lock; the lock keeps lines whole. The log
// keeps its own failures to itself.
class Logging : private CCritSec {
 public:
  // A log that writes nothing.
  Logging() = default;
  // Reads the settings of the module at this path and writes the header line.
  explicit Logging(const std::string& modulePath);

  // Whether a category in the mask is set to this level or higher.
  bool IsEnabled(DWORD dwMask, DWORD dwLevel) const {
    return m_bAnyLevel && FindCategory(dwMask, dwLevel);
  }

  // Writes only while a log file is open.
  [[gnu::format(printf, 4, 5)]] void Log(DWORD dwMask, DWORD dwLevel, const char* szFormat, ...);
  // Reaches the debugger also without a log file.
  [[gnu::format(printf, 6, 7)]] void LogAt(DWORD dwMask, DWORD dwLevel, const char* szFile,
                                           int nLine, const char* szFormat, ...);

 private:
  std::optional<std::size_t> FindCategory(DWORD dwMask, DWORD dwLevel) const;
  void Write(DWORD dwMask, DWORD dwLevel, const char* szFile, int nLine, const char* szFormat,
             std::va_list arguments);
  void WriteLine(std::size_t category, DWORD dwLevel, const char* szFile, int nLine,
                 const char* szMessage);

  std::string m_moduleName;
  LogSettings m_settings;
  bool m_bAnyLevel = false;
  CHandle m_file;
};

// Holds the module's one log.
class LogOutput {
 public:
  static Logging& Instance();

 private:
  LogOutput();
  ~LogOutput();

  Logging m_log;
};

// The arguments of these are evaluated only for a line that passes the filter.
#define LOG_LINE(mask, level, ...)                                                 \
  do {                                                                             \
    Logging& moduleLog = LogOutput::Instance();                                    \
    if (moduleLog.IsEnabled(mask, level)) moduleLog.Log(mask, level, __VA_ARGS__); \
  } while (false)

// Levels run from 1, for set-up and changes of state, to 6, for every packet.
#define LOG_TRACE(level, ...) LOG_LINE(kLogTrace, level, __VA_ARGS__)
#define LOG_ERROR(...) LOG_LINE(kLogError, 1, __VA_ARGS__)

// Passes a result through; a failure is logged with the place of the check.
#define LOG_IF_FAILED(expression) LogIfFailed(expression, __FILE__, __LINE__)

#define LOG_AND_RETURN_IF_FAILED(expression)                                      \
  do {                                                                            \
    if (const HRESULT hrChecked = LOG_IF_FAILED(expression); FAILED(hrChecked)) { \
      return hrChecked;                                                           \
    }                                                                             \
  } while (false)

inline HRESULT LogIfFailed(HRESULT hr, const char* szFile, int nLine) {
  if (FAILED(hr)) {
    LogOutput::Instance().LogAt(kLogError, 1, szFile, nLine, " FAILED hr = 0x%X",
                                static_cast<unsigned>(hr));
  }
  return hr;
}
