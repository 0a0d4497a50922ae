/*
 * Moves one cursor through a vector of bytes for both reading and writing. Multi-byte reads are
 * built from narrower ones that end in ReadBytes, and fields are written through WriteBigEndian
 * and WriteBytes. Reads are bounded by the bytes left as well as by the room behind the cursor,
 * writes by the room alone. The cursor and its counters sit together in m_state, so saving and
 * restoring a position does not touch the data.
 */
#include "wintools/BitstreamStorage.h"

#include <algorithm>
#include <new>

#include "platform/Result.h"
#include "wintools/ByteOrder.h"

namespace WinTools {
namespace {

constexpr DWORD kMaxBitCount = 32;
constexpr float kOneIn8_8 = 256;
constexpr float kOneIn16_16 = 65536;

}  // namespace

HRESULT CBitstreamStorage::Attach(const BYTE* pData, DWORD dwSize) {
  if (!pData) return E_POINTER;
  RETURN_IF_FAILED(Allocate(dwSize));
  std::copy_n(pData, dwSize, GetBuffer());
  return S_OK;
}

HRESULT CBitstreamStorage::Allocate(DWORD dwSize) {
  Free();
  try {
    m_buffer.resize(dwSize);
  } catch (const std::bad_alloc&) {
    return E_POINTER;
  }
  m_state.dwBytesLeft = dwSize;
  return S_OK;
}

// The saved state goes too: RestoreState without a new SaveState would leave nothing to read.
void CBitstreamStorage::Free() { *this = {}; }

// Once 10 bytes are written into a buffer of 10, all 10 can be read from the start; had 4 been
// read before, 6 could.
void CBitstreamStorage::Rewind() { m_state = {.dwBytesLeft = m_state.dwBytesLeft}; }

// Writing moves the cursor too, but does not count against the bytes left.
DWORD CBitstreamStorage::GetReadable() const { return std::min(m_state.dwBytesLeft, GetRoom()); }

void CBitstreamStorage::Consume(DWORD dwCount) {
  m_state.dwCursor += dwCount;
  m_state.dwPosition += dwCount;
  m_state.dwBytesLeft -= dwCount;
  // Byte reads begin with the cursor's byte even if some of its bits were read: after three bits,
  // ReadU8 still returns that byte whole.
  m_state.dwReadBit = 0;
}

HRESULT CBitstreamStorage::ReadBytes(BYTE* pOut, DWORD dwCount, DWORD dwOffset) {
  if (dwOffset != 0) {
    // Added in 64 bits, because in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
    if (ULONGLONG{dwOffset} + dwCount > m_buffer.size()) return E_FAIL;
    if (pOut) std::copy_n(GetBuffer() + dwOffset, dwCount, pOut);
    return S_OK;
  }
  if (dwCount > GetReadable()) return E_FAIL;
  if (pOut) std::copy_n(GetBuffer() + m_state.dwCursor, dwCount, pOut);
  Consume(dwCount);
  return S_OK;
}

HRESULT CBitstreamStorage::ReadBit(BYTE* pBit) {
  // The count can stand at 8, as the cursor moves on when the next bit is asked for. With one
  // readable byte, 8 >= 8 refuses; with two, the next line steps forward.
  if (m_state.dwReadBit >= 8ULL * GetReadable()) return E_FAIL;
  if (m_state.dwReadBit == 8) Consume(1);
  *pBit = m_buffer[m_state.dwCursor] >> (7 - m_state.dwReadBit++) & 1;
  return S_OK;
}

HRESULT CBitstreamStorage::ReadBits(DWORD dwCount, DWORD* pdwValue) {
  *pdwValue = 0;
  const DWORD dwEndBit = m_state.dwReadBit + dwCount;
  // Checking the whole field first means that the ReadBit calls below cannot fail and a refused
  // read does not move the cursor. With 5 bits read and 12 wanted the end is bit 17, which two
  // bytes do not hold.
  if (dwCount > kMaxBitCount || dwEndBit > 8ULL * GetReadable()) return E_FAIL;

  for (DWORD i = 0; i < dwCount; ++i) {
    BYTE bit = 0;
    ReadBit(&bit);
    *pdwValue = *pdwValue << 1 | bit;
  }
  // A field that ends its byte leaves the cursor on the next, where a read of bytes expects it.
  if (m_state.dwReadBit == 8) Consume(1);
  return S_OK;
}

// Joins two reads, high half first: 0x1234 and 0x5678 make 0x12345678. If the second fails, the
// first stays consumed, so a caller that wants to go back needs SaveState beforehand.
template <class Half, class Whole>
HRESULT CBitstreamStorage::ReadHalves(HRESULT (CBitstreamStorage::*pfnReadHalf)(Half*),
                                      Whole* pValue) {
  Half half = 0;
  RETURN_IF_FAILED((this->*pfnReadHalf)(&half));
  *pValue = Whole{half} << 8 * sizeof(Half);
  RETURN_IF_FAILED((this->*pfnReadHalf)(&half));
  *pValue |= half;
  return S_OK;
}

HRESULT CBitstreamStorage::ReadU8(BYTE* pValue) { return ReadBytes(pValue, 1); }

HRESULT CBitstreamStorage::ReadU16BE(WORD* pwValue) {
  BYTE bytes[2];
  RETURN_IF_FAILED(ReadBytes(bytes, sizeof(bytes)));
  *pwValue = static_cast<WORD>(LoadBigEndian<2>(bytes));
  return S_OK;
}

HRESULT CBitstreamStorage::ReadU24BE(DWORD* pdwValue) {
  WORD wHigh = 0;
  BYTE low = 0;
  RETURN_IF_FAILED(ReadU16BE(&wHigh));
  RETURN_IF_FAILED(ReadU8(&low));
  *pdwValue = wHigh << 8 | low;
  return S_OK;
}

HRESULT CBitstreamStorage::ReadU32BE(DWORD* pdwValue) {
  return ReadHalves(&CBitstreamStorage::ReadU16BE, pdwValue);
}

HRESULT CBitstreamStorage::ReadU64BE(ULONGLONG* pullValue) {
  return ReadHalves(&CBitstreamStorage::ReadU32BE, pullValue);
}

// The word is unsigned and counts 256ths: 0x0180 is 384, which gives 1.5.
HRESULT CBitstreamStorage::ReadFixed8_8(float* pfValue) {
  WORD wFixed = 0;
  RETURN_IF_FAILED(ReadU16BE(&wFixed));
  *pfValue = wFixed / kOneIn8_8;
  return S_OK;
}

HRESULT CBitstreamStorage::ReadFixed16_16(float* pfValue) {
  DWORD dwFixed = 0;
  RETURN_IF_FAILED(ReadU32BE(&dwFixed));
  *pfValue = static_cast<float>(dwFixed) / kOneIn16_16;
  return S_OK;
}

HRESULT CBitstreamStorage::WriteBit(BYTE bit) {
  if (GetRoom() == 0) return E_FAIL;
  BYTE& current = m_buffer[m_state.dwCursor];
  current = static_cast<BYTE>(current << 1 | (bit & 1));
  // The cursor stays on a byte until its eighth bit, by which time the shifts have pushed out what
  // the byte held before.
  if (++m_state.ullBitsWritten % 8 == 0) ++m_state.dwCursor;
  return S_OK;
}

HRESULT CBitstreamStorage::WriteBits(DWORD dwCount, DWORD dwValue) {
  // GetRoom counts an unfinished byte as a whole one, so its bits are added back: with 6 bits in
  // the last byte, 2 more fit, but 6 + 3 exceeds 8.
  if (dwCount > kMaxBitCount || m_state.ullBitsWritten % 8 + dwCount > 8ULL * GetRoom()) {
    return E_FAIL;
  }
  while (dwCount > 0) WriteBit(dwValue >> --dwCount & 1);
  return S_OK;
}

HRESULT CBitstreamStorage::AlignWrite() {
  // After the bits 101, five zeros turn the byte into 10100000. The outer modulo makes the padding
  // 0 rather than 8 on a byte boundary.
  return WriteBits((8 - m_state.ullBitsWritten % 8) % 8, 0);
}

HRESULT CBitstreamStorage::WriteBytes(const BYTE* pData, DWORD dwCount) {
  // Null data or an empty buffer counts as success, though nothing is written and GetSize stays
  // the same.
  if (!pData || m_buffer.empty()) return S_OK;
  if (dwCount > GetRoom()) return E_FAIL;
  std::copy_n(pData, dwCount, GetBuffer() + m_state.dwCursor);
  m_state.dwCursor += dwCount;
  m_state.ullBitsWritten += 8ULL * dwCount;
  return S_OK;
}

template <DWORD Bytes>
HRESULT CBitstreamStorage::WriteBigEndian(ULONGLONG ullValue) {
  BYTE bytes[Bytes];
  StoreBigEndian<Bytes>(bytes, ullValue);
  return WriteBytes(bytes, Bytes);
}

HRESULT CBitstreamStorage::WriteU8(BYTE value) { return WriteBigEndian<1>(value); }

HRESULT CBitstreamStorage::WriteU16BE(WORD wValue) { return WriteBigEndian<2>(wValue); }

HRESULT CBitstreamStorage::WriteU24BE(DWORD dwValue) { return WriteBigEndian<3>(dwValue); }

HRESULT CBitstreamStorage::WriteU32BE(DWORD dwValue) { return WriteBigEndian<4>(dwValue); }

HRESULT CBitstreamStorage::WriteU64BE(ULONGLONG ullValue) { return WriteBigEndian<8>(ullValue); }

HRESULT CBitstreamStorage::WriteFixed8_8(float fValue) {
  // The cast goes through a signed type because a negative float has no defined conversion to an
  // unsigned one. It cuts toward zero, and -0.5 is stored as 0xFF80.
  return WriteBigEndian<2>(static_cast<LONGLONG>(fValue * kOneIn8_8));
}

HRESULT CBitstreamStorage::WriteFixed16_16(float fValue) {
  return WriteBigEndian<4>(static_cast<LONGLONG>(fValue * kOneIn16_16));
}

}  // namespace WinTools
