/*
 * Samples of a few bytes go through packetizers that do not look into them, which leaves the
 * common work to be seen: the RTP header, the conversion of times, the checks of a new packet size
 * and the cutting into pieces. Sample times count units of 100 nanoseconds. A last test covers the
 * numbered files that CQelDump writes.
 */
#include <gmock/gmock.h>

#include "engine/packetizers/PacketizerRig.h"
#include "engine/packetizers/QelBasePacketizer.h"
#include "support/Process.h"

namespace {

using namespace Qelcaster;
using namespace Support;
using testing::ElementsAre;

const Bytes kSample = {0xAB, 0xCD};

TEST(RtpPacketizer, WritesTheHeaderAndCountsFromZeroAtEveryRun) {
  PacketizerRig rig(DescribeStream(QelStreamType::kMpeg2Program));
  rig.Put(kSample, 10'000'000);
  // Without a time of its own, the sample takes the time of the one before, 1 s or 0x15f90 at
  // 90000 to the second.
  rig.Put(kSample, kNoTime);
  EXPECT_EQ(rig.GetLastTime(), 10'000'000);
  // The drop uses up number 2, so receivers can see the gap between 1 and 3.
  dynamic_cast<Paketizers::CQelBasePacketizer&>(*rig).DropSample(QelDropMode::kUntilKeyFrame);
  rig.Put(kSample, 0);
  rig->Stop();
  // A stopped packetizer sends nothing and does not keep this time either: the next sample has
  // none and gets a timestamp of 0.
  rig.Put(kSample, 10'000'000);
  rig->Run(0);
  rig.Put(kSample, kNoTime);

  EXPECT_THAT(rig.TakeRaw(), ElementsAre(FromHex("80 62 0000 00015f90 11223344 abcd"),
                                         FromHex("80 62 0001 00015f90 11223344 abcd"),
                                         FromHex("80 62 0003 00000000 11223344 abcd"),
                                         FromHex("80 62 0000 00000000 11223344 abcd")));
}

TEST(RtpPacketizer, TimeStampsRunOnForWeeksAndWrapOnlyAt32Bits) {
  constexpr LONGLONG kHour = 36'000'000'000;
  // A clock rate of 0 counts as 90000. Minus 40 ms is -3600, which wraps to 4,294,963,696, and 14
  // hours are 4,536,000,000, which wraps to 241,032,704. For ten years the time multiplied by the
  // clock rate is about 2.8e20, too much for 64 bits, so the order of the calculation matters.
  const struct {
    DWORD dwClockRate;
    LONGLONG llTime;
    DWORD dwTimestamp;
  } cases[] = {
      {44'100, 10'000'000, 44'100},      {0, 10'000'000, 90'000},
      {90'000, -400'000, 4'294'963'696}, {90'000, 6 * kHour, 1'944'000'000},
      {90'000, 14 * kHour, 241'032'704}, {90'000, 10 * 365 * 24 * kHour, 1'256'108'032},
  };
  for (const auto& c : cases) {
    PacketizerRig rig(DescribeStream(QelStreamType::kMpeg1System, {}, c.dwClockRate));
    rig.Put(kSample, c.llTime);
    EXPECT_EQ(rig.Take().at(0).dwTimestamp, c.dwTimestamp);
    EXPECT_EQ(rig.GetLastTime(), c.llTime);
  }
}

TEST(RtpPacketizer, TakesANewPacketSizeOnlyWhileNotRunning) {
  PacketizerRig rig(DescribeStream(QelStreamType::kMpeg1System));
  EXPECT_EQ(rig.Configure(WithPacketSize(32)), "Can not change max packet size in running state.");
  rig->Pause();
  EXPECT_EQ(rig.Configure(WithPacketSize(31)), "Max packet size can not be less than 32.");
  rig.Put(Bytes(40));
  EXPECT_EQ(rig.Configure(WithPacketSize(32)), "OK.");
  rig.Put(Bytes(40));
  // The first sample still went out under the old size. At 32 bytes the header leaves room for 20,
  // so the second is halved.
  EXPECT_THAT(PayloadSizes(rig.Take()), ElementsAre(40, 20, 20));
}

// A datagram holds at most 65,507 bytes whatever the configured size, and an RTP header counts
// towards that: 65,496 + 12 is one too many, so two packets of 32,748 + 12 leave. TCP has no such
// limit. Ten bytes at a size of 4 become 3, 3, 3 and 1, and an empty sample sends nothing.
TEST(SimplePacketizer, CutsASampleAboutEquallyAndWithinADatagram) {
  const struct {
    QelTransport transport;
    WORD wMaxPacketSize;
    std::size_t sampleSize;
    std::vector<std::size_t> packetSizes;
  } cases[] = {
      {QelTransport::kUdp, 4, 0, {}},
      {QelTransport::kUdp, 4, 10, {3, 3, 3, 1}},
      {QelTransport::kUdp, 5, 12, {4, 4, 4}},
      {QelTransport::kUdp, 65535, 65'507, {65'507}},
      {QelTransport::kUdp, 65535, 65'508, {32'754, 32'754}},
      {QelTransport::kTcp, 65535, 65'535, {65'535}},
      {QelTransport::kRtpOverUdp, 65535, 65'496, {32'760, 32'760}},
      {QelTransport::kRtpOverTcp, 65535, 65'523, {65'535}},
  };
  for (const auto& c : cases) {
    CQelRenderConfig config = WithPacketSize(c.wMaxPacketSize);
    config.transport = c.transport;
    PacketizerRig rig(DescribeStream(QelStreamType::kMpeg2Program), config);
    rig.Put(Bytes(c.sampleSize));

    std::vector<std::size_t> sizes;
    for (const Bytes& packet : rig.TakeRaw()) sizes.push_back(packet.size());
    EXPECT_EQ(sizes, c.packetSizes);
  }
}

TEST(Dump, WritesASeriesOfNumberedFiles) {
  const TempFolder folder;
  {
    CQelDump dump(folder / "packets.dmp", true);
    const auto write = [&](const char* szText, bool bContinue) {
      dump.Write(reinterpret_cast<const BYTE*>(szText), 1, bContinue);
    };
    write("a", true);
    write("b", false);
    write("c", true);
    dump.Close(true);
    // Passing false began a second file at "b", but after Close(true) the same value goes on with
    // the file that was closed.
    write("d", false);
  }
  EXPECT_EQ(ReadTextFile(folder / "packets.dmp"), "a");
  EXPECT_EQ(ReadTextFile(folder / "packets1.dmp"), "bcd");
}

}  // namespace
