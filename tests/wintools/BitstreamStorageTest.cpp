/*
 * Checks that bit and byte fields are written and read in big-endian order and that neither
 * direction passes the end of the buffer. Writing and reading are tested against the same byte
 * string, so the two cannot agree on a shared mistake in the layout.
 */
#include <gtest/gtest.h>

#include "support/Bytes.h"
#include "support/Process.h"
#include "wintools/BitstreamStorage.h"

namespace {

using namespace Support;
using WinTools::CBitstreamStorage;

// The first byte holds the bit fields 101 and 00101. 0180 is 1.5 * 256 and 00024000 is 2.25 *
// 65536. The last byte is a single 1 bit, padded with zeros.
const Bytes kEveryKind =
    FromHex("a5 0102 030405 06070809 0a0b0c0d0e0f1011 0180 00024000 deadbeef 80");

TEST(BitstreamStorage, WritesEveryKindOfFieldMostSignificantFirst) {
  CBitstreamStorage storage;
  ASSERT_EQ(storage.Allocate(64), S_OK);
  // Only the low three bits of 0xFD count, 101. With 5 as 00101 they make 10100101, which is 0xA5.
  storage.WriteBits(3, 0xFD);
  storage.WriteBits(5, 5);
  // The position is on a byte boundary already, so this must add nothing.
  storage.AlignWrite();
  storage.WriteU16BE(0x0102);
  storage.WriteU24BE(0x030405);
  storage.WriteU32BE(0x06070809);
  storage.WriteU64BE(0x0A0B0C0D0E0F1011);
  storage.WriteFixed8_8(1.5f);
  storage.WriteFixed16_16(2.25f);
  storage.WriteBits(32, 0xDEADBEEF);
  storage.WriteBit(1);
  storage.AlignWrite();
  EXPECT_EQ(ToBytes({storage.GetBuffer(), storage.GetSize()}), kEveryKind);

  storage.Rewind();
  BYTE first = 0;
  EXPECT_EQ(storage.ReadU8(&first), S_OK);
  EXPECT_EQ(first, 0xA5);
}

// Takes the reader as a member pointer, so that each field type shares the check for success.
template <class Value>
Value Read(CBitstreamStorage& storage, HRESULT (CBitstreamStorage::*pfnRead)(Value*)) {
  Value value{};
  EXPECT_EQ((storage.*pfnRead)(&value), S_OK);
  return value;
}

DWORD ReadBits(CBitstreamStorage& storage, DWORD dwCount) {
  DWORD dwValue = 0;
  EXPECT_EQ(storage.ReadBits(dwCount, &dwValue), S_OK);
  return dwValue;
}

TEST(BitstreamStorage, ReadsEveryKindOfFieldFromAFile) {
  const TempFolder folder;
  WriteTextFile(folder / "fields", {kEveryKind.begin(), kEveryKind.end()});
  CBitstreamStorage storage;
  // A failed load must not spoil the object for the next one.
  EXPECT_EQ(storage.LoadFromFile((folder / "missing").c_str()), E_FAIL);
  ASSERT_EQ(storage.LoadFromFile((folder / "fields").c_str()), S_OK);

  EXPECT_EQ(ReadBits(storage, 3), 5u);
  EXPECT_EQ(ReadBits(storage, 5), 5u);
  // Remembers position 1. The byte 0x01 is then read twice, alone and as the upper half of 0x0102.
  storage.SaveState();
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadU8), 1);
  storage.RestoreState();
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadU16BE), 0x0102);
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadU24BE), 0x030405u);
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadU32BE), 0x06070809u);
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadU64BE), 0x0A0B0C0D0E0F1011u);
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadFixed8_8), 1.5f);
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadFixed16_16), 2.25f);
  EXPECT_EQ(ReadBits(storage, 32), 0xDEADBEEFu);
  EXPECT_EQ(Read(storage, &CBitstreamStorage::ReadU8), 0x80);
  EXPECT_EQ(storage.GetPosition(), kEveryKind.size());
  EXPECT_EQ(storage.GetBytesLeft(), 0u);
}

TEST(BitstreamStorage, RefusesToPassTheEnd) {
  CBitstreamStorage storage;
  BYTE bytes[3] = {1, 2, 3};
  DWORD dwValue = 0;
  ASSERT_EQ(storage.Attach(bytes, 3), S_OK);
  EXPECT_EQ(storage.ReadBytes(bytes, 2, 2), E_FAIL);
  EXPECT_EQ(storage.ReadBytes(bytes, 2, 0xFFFFFFFF), E_FAIL);
  EXPECT_EQ(storage.ReadU32BE(&dwValue), E_FAIL);
  // The refused reads must leave the position at 2, with one byte to go. Nine bits are then
  // refused without using up any, so eight single bits still fit and a ninth does not.
  EXPECT_EQ(storage.GetPosition(), 2u);
  EXPECT_EQ(storage.ReadBits(9, &dwValue), E_FAIL);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(storage.ReadBit(bytes), S_OK);
  EXPECT_EQ(storage.ReadBit(bytes), E_FAIL);

  ASSERT_EQ(storage.Allocate(3), S_OK);
  // The refused write must take no room: 17 of the 24 bits fit afterwards, which leaves 7, too few
  // for the next 8. Aligning fills those 7, and then not even one bit fits.
  EXPECT_EQ(storage.WriteU32BE(1), E_FAIL);
  EXPECT_EQ(storage.WriteBits(17, 0), S_OK);
  EXPECT_EQ(storage.WriteBits(8, 0), E_FAIL);
  EXPECT_EQ(storage.AlignWrite(), S_OK);
  EXPECT_EQ(storage.WriteBit(1), E_FAIL);
  // The position stands at the end after the writes, so there is nothing to read.
  EXPECT_EQ(storage.ReadU8(bytes), E_FAIL);
  EXPECT_EQ(storage.GetSize(), 3u);
}

}  // namespace
