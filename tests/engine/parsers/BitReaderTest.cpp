/*
 * Checks the bit reader on hand-made bytes, and the lookup table for DMV lengths through its life
 * from set-up to release. The expected values follow from the bit patterns, including reads that
 * run past the end of the data.
 */
#include <gtest/gtest.h>

#include "engine/parsers/BitReader.h"
#include "engine/parsers/mpeg4/CodeTables.h"
#include "support/Bytes.h"

namespace {

using namespace Qelcaster;
using Parsers::CBitReader;
using Support::FromHex;

TEST(BitReader, ReadsAcrossBytesAndZerosPastTheEnd) {
  const auto data = FromHex("f1 23 45 67 8f");
  CBitReader reader(data);
  EXPECT_EQ(reader.ReadBits(4), 0xFu);
  // Starts in the middle of a byte, so these 32 bits are spread over five bytes.
  EXPECT_EQ(reader.ReadBits(32), 0x12345678u);
  EXPECT_EQ(reader.GetBitsLeft(), 4u);
  // Only the four bits 1111 are left; zeros fill the rest, which gives 0xF0.
  EXPECT_EQ(reader.ReadBits(8), 0xF0u);
  EXPECT_TRUE(reader.IsPastEnd());
}

TEST(BitReader, ReadsExpGolombCodesUpToTheLongest) {
  // H.264, tables 9-2 and 9-3: 1, 010, 00111 | 010, 011, 00101, then four zeros to skip.
  const auto data = FromHex("a3 a6 50  00000001 ffffffff  00000000");
  CBitReader reader(data);
  for (const DWORD dwExpected : {0, 1, 6}) EXPECT_EQ(reader.ReadUe(), dwExpected);
  for (const LONG lExpected : {1, -1, -2}) EXPECT_EQ(reader.ReadSe(), lExpected);
  reader.SkipBits(4);
  // 31 zeros, a one and 31 further ones: 2^31 - 1 + 2^31 - 1 = 0xFFFFFFFE. The last one bit of the
  // ffffffff is left for the flag.
  EXPECT_EQ(reader.ReadUe(), 0xFFFFFFFEu);
  EXPECT_TRUE(reader.ReadFlag());
  EXPECT_FALSE(reader.HasFailed());
  // 32 zeros in a row begin no valid code.
  reader.ReadUe();
  EXPECT_TRUE(reader.HasFailed());
}

TEST(CodeTables, TheDmvLengthTableDecodesEveryPrefixWhileItIsInUse) {
  InitDmvLengthTable();
  InitDmvLengthTable();
  // Set-ups are counted: after two of them, one release must leave the table in place.
  FreeDmvLengthTable();
  // The index is the next twelve bits of the stream. 0xE80 is 1110 1000 0000, whose prefix 1110
  // means value 6 in 4 bits. Twelve ones match no code and give length 0.
  const int cases[][3] = {
      // index, value, length
      {0x000, 0, 2}, {0x3FF, 0, 2}, {0x400, 1, 3}, {0xE80, 6, 4}, {0xFFE, 14, 12}, {0xFFF, 255, 0}};
  for (const auto& [nIndex, nValue, nLength] : cases) {
    EXPECT_EQ(GetDmvLengthTable()[nIndex].value, nValue);
    EXPECT_EQ(GetDmvLengthTable()[nIndex].length, nLength);
  }
  FreeDmvLengthTable();
  EXPECT_TRUE(GetDmvLengthTable().empty());
}

}  // namespace
