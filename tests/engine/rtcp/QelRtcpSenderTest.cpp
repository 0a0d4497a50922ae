/*
 * Builds RTCP packets in memory and compares them byte for byte with hex texts. A context collects
 * the figures of the packets sent, a sender turns them into its packet on Execute, and Build
 * returns a copy of the result. The compound sender is checked against the packets of the single
 * senders joined together.
 */
#include <gtest/gtest.h>

#include "engine/rtcp/QelRtcpCompoundSender.h"
#include "engine/rtcp/QelRtcpSdesSender.h"
#include "engine/rtcp/QelRtcpSrSender.h"
#include "support/Bytes.h"

namespace Qelcaster::rtcp {
namespace {

using Support::Bytes;
using Support::FromHex;

// No sender is registered in these tests, so a context opens no socket.
QelRtcpContext MakeContext(DWORD dwClockRate = 90'000) {
  return QelRtcpContext({}, {.dwClockRate = dwClockRate, .dwStreamId = 0xA1B2C3D4});
}

Bytes Build(QelRtcpSender& writer, QelRtcpContext& context, bool bBye = false) {
  writer.Execute(context, bBye, true);
  return Support::ToBytes(writer.GetPacket());
}

// The NTP field holds the media time in seconds with a 32-bit fraction, the RTP field the same
// time in clock ticks. 135000 ticks at 90000 Hz are 1.5 seconds, so 00000001 80000000, and 135000
// is 00020F58. A clock rate of 0 has to work like 90000.
TEST(RtcpSenderReport, GivesTheMediaTimeOfTheLastPacketInBothTimeFields) {
  const struct {
    DWORD dwClockRate;
    LONGLONG llRtpTime;
    const char* szTimes;
  } cases[] = {
      {90'000, 135'000, "00000001 80000000 00020F58"},
      {48'000, 12'000, "00000000 40000000 00002EE0"},
      // The NTP time runs on where the RTP time wraps.
      {8'000, 0x1'0000'0000 + 704, "00083127 00000000 000002C0"},
      // A quarter of a second before the start is -1 + 3/4.
      {90'000, -22'500, "FFFFFFFF C0000000 FFFFA81C"},
      {0, 135'000, "00000001 80000000 00020F58"},
  };
  for (const auto& c : cases) {
    QelRtcpContext context = MakeContext(c.dwClockRate);
    context.OnPacketSent({1012, 1000, 0, 7});
    // The second figures add up to the octet count, 1000 + 24 = 0x400, while the time of this
    // later packet replaces the earlier 7.
    context.OnPacketSent({36, 24, 1, c.llRtpTime});
    QelRtcpSrSender writer;
    EXPECT_EQ(Build(writer, context),
              FromHex(std::string("80 C8 0006 A1B2C3D4") + c.szTimes + "00000002 00000400"));
  }
}

TEST(RtcpSenderReport, CountsWrapAndCanBeReset) {
  QelRtcpContext context = MakeContext();
  QelRtcpSrSender writer;
  // Three times 0x60000000 is 0x120000000, of which the 32-bit octet count keeps 0x20000000.
  for (int i = 0; i < 3; ++i) context.OnPacketSent({0x6000'000C, 0x6000'0000, 0, 90'000});
  EXPECT_EQ(Build(writer, context),
            FromHex("80 C8 0006 A1B2C3D4 00000001 00000000 00015F90 00000003 20000000"));
  // Clears both counts but leaves the media time in place.
  context.ResetStat();
  EXPECT_EQ(Build(writer, context),
            FromHex("80 C8 0006 A1B2C3D4 00000001 00000000 00015F90 00000000 00000000"));
}

// At least one zero must end the item, even when the text already fills its word. With 14
// characters, 8 + 2 + 14 = 24 bytes is a whole number of words, so four zeros follow. The length
// byte limits a name to 255 characters, hence the cut from 259.
TEST(RtcpSourceDescription, EndsTheNameWithZerosUpToTheNextWord) {
  const struct {
    std::size_t nameLength;
    const char* szHead;
    std::size_t textLength;
    std::size_t zeros;
  } cases[] = {
      {9, "81 CA 0004 A1B2C3D4 01 09", 9, 1},
      {14, "81 CA 0006 A1B2C3D4 01 0E", 14, 4},
      {15, "81 CA 0006 A1B2C3D4 01 0F", 15, 3},
      {259, "81 CA 0042 A1B2C3D4 01 FF", 255, 3},
  };
  QelRtcpContext context = MakeContext();
  for (const auto& c : cases) {
    QelRtcpSdesSender writer(std::string(c.nameLength, 'n'));
    EXPECT_EQ(Build(writer, context),
              Support::Join({FromHex(c.szHead), Bytes(c.textLength, 'n'), Bytes(c.zeros)}));
  }
}

TEST(RtcpCompoundPacket, HoldsAByeOnlyWhenAskedTo) {
  QelRtcpContext context = MakeContext();
  QelRtcpCompoundSender compound;
  compound.AddSrSender();
  compound.AddSdesSender();
  compound.AddBaySender();

  QelRtcpSrSender report;
  QelRtcpSdesSender description;
  const Bytes regular = Support::Join({Build(report, context), Build(description, context)});
  EXPECT_EQ(compound.GetSize(), regular.size());
  // The packet with a BYE is built first, so the regular one after it also shows that no BYE is
  // left over.
  EXPECT_EQ(Build(compound, context, true),
            Support::Join({regular, FromHex("81 CB 0001 A1B2C3D4")}));
  EXPECT_EQ(Build(compound, context, false), regular);
}

}  // namespace
}  // namespace Qelcaster::rtcp
