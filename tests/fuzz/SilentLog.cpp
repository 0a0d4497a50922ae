// Stands in for the logging library: every line is discarded.

#include "logging/Logging.h"

LogOutput::LogOutput() = default;
LogOutput::~LogOutput() = default;

Logging& LogOutput::Instance() {
  static LogOutput output;
  return output.m_log;
}

std::optional<std::size_t> Logging::FindCategory(DWORD, DWORD) const { return std::nullopt; }
void Logging::Log(DWORD, DWORD, const char*, ...) {}
void Logging::LogAt(DWORD, DWORD, const char*, int, const char*, ...) {}
