#include "engine/rtcp/QelRtcpSrSender.h"

#include "logging/Logging.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster::rtcp {
namespace {

using WinTools::StoreBigEndian;

constexpr std::size_t kSenderReportSize = 28;

// Seconds in the high half and their fraction in the low. The fraction counts forward also from
// a negative second, as the samples before the start of a stream have.
ULONGLONG ToNtpTime(LONGLONG llRtpTime, LONGLONG llClockRate) {
  LONGLONG llSeconds = llRtpTime / llClockRate;
  LONGLONG llTicks = llRtpTime % llClockRate;
  if (llTicks < 0) {
    --llSeconds;
    llTicks += llClockRate;
  }
  return static_cast<ULONGLONG>(llSeconds) << 32 |
         (static_cast<ULONGLONG>(llTicks) << 32) / llClockRate;
}

std::string FormatMediaTime(const QelRtcpStat& stat) {
  return FormatReferenceTime(Rescale(stat.llLastRtpTime, kUnitsPerSecond, stat.dwClockRate));
}

}  // namespace

QelRtcpSrSender::QelRtcpSrSender() : QelRtcpSender(kSenderReportSize) {}

void QelRtcpSrSender::Build(QelRtcpContext& context, bool /*bBye*/) {
  const QelRtcpStat stat = context.GetStat();
  BYTE* p = WriteHeader(PacketType::kSenderReport, 0, stat.dwSsrc);
  p = StoreBigEndian<8>(p, ToNtpTime(stat.llLastRtpTime, stat.dwClockRate));
  p = StoreBigEndian<4>(p, stat.llLastRtpTime);
  p = StoreBigEndian<4>(p, stat.ullPacketCount);
  StoreBigEndian<4>(p, stat.ullPayloadOctetCount);

  LOG_TRACE(2, "QelRtcpSrSender::Execute RTP %s, NTP %s", FormatMediaTime(stat).c_str(),
            FormatMediaTime(stat).c_str());
}

}  // namespace Qelcaster::rtcp
