#pragma once

#include <windows.h>

#include <vector>

namespace WinTools {

// A buffer of fixed size with a cursor, read and written in big-endian fields and in bits, most
// significant first. An access that would pass the end is refused with E_FAIL.
class CBitstreamStorage {
 public:
  // Each replaces the buffer and puts the cursor at its start. E_POINTER when memory runs out.
  HRESULT Attach(const BYTE* pData, DWORD dwSize);
  HRESULT LoadFromFile(const char* szPath);
  HRESULT Allocate(DWORD dwSize);
  void Free();

  BYTE* GetBuffer() { return m_buffer.data(); }
  const BYTE* GetBuffer() const { return m_buffer.data(); }
  DWORD GetBytesLeft() const { return m_state.dwBytesLeft; }
  // The bytes that have been read.
  DWORD GetPosition() const { return m_state.dwPosition; }
  // The whole bytes that have been written.
  DWORD GetSize() const { return static_cast<DWORD>(m_state.ullBitsWritten / 8); }

  // Reads at the cursor, or with an offset other than 0 from there, leaving the cursor alone.
  // Without a destination the bytes are skipped.
  HRESULT ReadBytes(BYTE* pOut, DWORD dwCount, DWORD dwOffset = 0);
  HRESULT ReadBit(BYTE* pBit);
  HRESULT ReadBits(DWORD dwCount, DWORD* pdwValue);
  HRESULT ReadU8(BYTE* pValue);
  HRESULT ReadU16BE(WORD* pwValue);
  HRESULT ReadU24BE(DWORD* pdwValue);
  HRESULT ReadU32BE(DWORD* pdwValue);
  HRESULT ReadU64BE(ULONGLONG* pullValue);
  HRESULT ReadFixed8_8(float* pfValue);
  HRESULT ReadFixed16_16(float* pfValue);

  // Bits are shifted into a byte from its low end, so an unfinished byte needs AlignWrite before
  // it is used or anything but bits is written.
  HRESULT WriteBit(BYTE bit);
  HRESULT WriteBits(DWORD dwCount, DWORD dwValue);
  HRESULT AlignWrite();
  HRESULT WriteBytes(const BYTE* pData, DWORD dwCount);
  HRESULT WriteU8(BYTE value);
  HRESULT WriteU16BE(WORD wValue);
  HRESULT WriteU24BE(DWORD dwValue);
  HRESULT WriteU32BE(DWORD dwValue);
  HRESULT WriteU64BE(ULONGLONG ullValue);
  HRESULT WriteFixed8_8(float fValue);
  HRESULT WriteFixed16_16(float fValue);

  // Back to the start. Bytes that have been read are not given back to GetBytesLeft.
  void Rewind();
  void SaveState() { m_savedState = m_state; }
  void RestoreState() { m_state = m_savedState; }

 private:
  struct State {
    DWORD dwCursor = 0;
    DWORD dwBytesLeft = 0;
    DWORD dwPosition = 0;
    DWORD dwReadBit = 0;  // Bits of the cursor's byte that have been read, 0 to 8.
    ULONGLONG ullBitsWritten = 0;
  };

  DWORD GetRoom() const { return static_cast<DWORD>(m_buffer.size()) - m_state.dwCursor; }
  DWORD GetReadable() const;
  void Consume(DWORD dwCount);

  template <class Half, class Whole>
  HRESULT ReadHalves(HRESULT (CBitstreamStorage::*pfnReadHalf)(Half*), Whole* pValue);
  template <DWORD Bytes>
  HRESULT WriteBigEndian(ULONGLONG ullValue);

  std::vector<BYTE> m_buffer;
  State m_state;
  State m_savedState;
};

}  // namespace WinTools
