#pragma once

#include <windows.h>

#include <cstddef>

namespace Qelcaster::rtcp {

// What the reports of all sources ask of the network, and what they may have.
struct ReportLoad {
  DWORD dwReportSize;
  std::size_t sourceCount;
  DWORD dwMaxBitrate;
};

// Every interval is spread by a factor drawn from this range, so that reports do not bunch.
constexpr double kMinSpread = 0.5;
constexpr double kMaxSpread = 1.5;

// The time until a source's next report, in units of 100 ns, after RFC 3550, 6.3.1 and A.7.
// A bit rate too low to give any bandwidth gives the minimum interval.
LONGLONG GetReportInterval(const ReportLoad& load, bool bFirstReport, double spread);

}  // namespace Qelcaster::rtcp
