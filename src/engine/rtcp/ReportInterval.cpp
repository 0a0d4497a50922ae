#include "engine/rtcp/ReportInterval.h"

#include <algorithm>

#include "platform/ReferenceTime.h"

namespace Qelcaster::rtcp {
namespace {

constexpr double kMinSeconds = 5;
constexpr double kSendersShare = 0.25;
constexpr double kCompensation = 1.21828;  // e - 3/2

}  // namespace

LONGLONG GetReportInterval(const ReportLoad& load, bool bFirstReport, double spread) {
  double seconds = bFirstReport ? kMinSeconds / 2 : kMinSeconds;
  if (const auto dwBandwidth = static_cast<DWORD>(load.dwMaxBitrate * kSendersShare)) {
    const auto totalSize = static_cast<double>(load.dwReportSize * load.sourceCount);
    seconds = std::max(seconds, totalSize / dwBandwidth);
  }
  return static_cast<LONGLONG>(seconds * spread / kCompensation * kUnitsPerSecond);
}

}  // namespace Qelcaster::rtcp
