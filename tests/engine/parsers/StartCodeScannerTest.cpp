/*
 * Compares the start code scanner with a plain bytewise search over the same random stream, cut in
 * different ways, and checks the search for H.264 start codes on short samples. Both searches
 * report a code as the offset just after it together with its value, so the lists can be compared
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/parsers/StartCodeScanner.h"
#include "engine/parsers/h264/ByteStream.h"
#include "support/Clip.h"

namespace {

using namespace Qelcaster;
using namespace Qelcaster::Parsers;
using namespace Support;

// Where each code ends, and its four bytes.
using Codes = std::vector<std::pair<std::size_t, DWORD>>;

Codes ScanByteByByte(const Bytes& stream, StartCodePattern pattern) {
  Codes codes;
  for (std::size_t i = 0; i + 4 <= stream.size(); ++i) {
    if (stream[i] != 0 || stream[i + 1] != 0 || !pattern.Matches(stream[i + 2])) continue;
    codes.emplace_back(i + 4, stream[i + 2] << 8 | stream[i + 3]);
    // Together with the loop's own step this skips the four bytes found, so codes never overlap.
    i += 3;
  }
  return codes;
}

Codes Scan(const std::vector<ClipSample>& pieces, StartCodePattern pattern) {
  Codes codes;
  // Lives across the pieces, since it has to remember the start of a code that a cut has split.
  CStartCodeScanner scanner(pattern);
  std::size_t offset = 0;
  for (const ClipSample& piece : pieces) {
    const BYTE* pBegin = piece.data.data();
    for (const BYTE* p = pBegin; (p = scanner.FindNext(p, pBegin + piece.data.size()));) {
      // FindNext returns the place after the code's last byte, so the offset is right even if the
      // code began in an earlier piece.
      codes.emplace_back(offset + (p - pBegin), scanner.GetCode());
      // Without this, bytes of the code just found could count towards the next one.
      scanner.Reset();
    }
    offset += piece.data.size();
  }
  return codes;
}

TEST(StartCodeScanner, FindsWhatAByteWiseSearchFindsHoweverTheStreamIsCut) {
  // Few different bytes, so that codes and near misses fall on every place of a vector.
  Bytes stream = RandomBytes(100'000);
  for (BYTE& byte : stream) byte = std::array<BYTE, 7>{0, 0, 0, 1, 2, 0x83, 0x84}[byte % 7];

  // The second pattern compares only the upper six bits of the third byte: 0x83 matches 0x80,
  // while 0x84 is a near miss.
  for (const StartCodePattern pattern : {kStartCodePrefix, StartCodePattern{0xFC, 0x80}}) {
    const Codes expected = ScanByteByByte(stream, pattern);
    // Guards against a comparison of two lists that are almost empty.
    ASSERT_GT(expected.size(), 1000u);
    for (const Cut cut : kAllCuts) EXPECT_EQ(Scan(Recut({{stream, 0}}, cut), pattern), expected);
  }
}

TEST(ByteStream, FindsStartCodesOfBothLengths) {
  const struct {
    const char* szData;
    // Offset and length of the first code. A zero before 00 00 01 belongs to the code, but only
    // one: four zeros and a one give offset 1 and length 4. The bare three bytes 00 00 01 yield no
    // code.
    std::optional<std::pair<std::ptrdiff_t, DWORD>> code;
    // Asks for a code at the very start, so a surplus zero or another byte in front makes it
    // false.
    bool bAnnexB;
  } cases[] = {
      {"00000001", {{0, 4}}, true},    {"00000165000001", {{0, 3}}, true},
      {"0000000001", {{1, 4}}, false}, {"6500000167", {{1, 3}}, false},
      {"000001", std::nullopt, true},  {"000000", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const Bytes data = FromHex(c.szData);
    const auto dwLength = static_cast<DWORD>(data.size());
    const BYTE* pFound = nullptr;
    DWORD dwCodeLength = 0;
    const bool bFound = FindStartCode(data.data(), dwLength, &pFound, &dwCodeLength);
    EXPECT_EQ(bFound ? std::optional(std::pair(pFound - data.data(), dwCodeLength)) : std::nullopt,
              c.code)
        << c.szData;
    EXPECT_EQ(IsAnnexB(data.data(), dwLength), c.bAnnexB) << c.szData;
  }
}

}  // namespace
