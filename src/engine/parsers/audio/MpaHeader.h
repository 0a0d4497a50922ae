#pragma once

#include <windows.h>

namespace Qelcaster::Parsers {

enum class MpaVersion : DWORD { kMpeg25 = 0, kReserved = 1, kMpeg2 = 2, kMpeg1 = 3 };
enum class MpaLayer : DWORD { kReserved = 0, kLayer3 = 1, kLayer2 = 2, kLayer1 = 3 };

// ISO/IEC 11172-3, 2.4.1.3. MPEG-2.5 has taken the last bit of the sync word for the version.
struct MpaHeaderInfo {
  MpaVersion version = MpaVersion::kMpeg1;
  MpaLayer layer = MpaLayer::kLayer3;
  bool protection_bit = false;
  BYTE bitrate_index = 0;
  BYTE sampling_frequency_index = 0;
  bool padding_bit = false;
  DWORD mode = 0;
  DWORD mode_extension = 0;
  bool copyright = false;
  bool original_copy = false;
  DWORD emphasis = 0;
};

// Reads the header of an MPEG audio frame of any layer.
class CMpaHeader : public MpaHeaderInfo {
 public:
  static constexpr DWORD kSize = 4;

  // The first byte is the highest. False also for the free format, whose header tells no length.
  bool ParseHeader(DWORD dwHeader);
  void Clear() { *this = {}; }

  DWORD GetBitrate() const { return m_dwBitrate; }
  DWORD GetSampleRate() const { return m_dwSampleRate; }
  // In bytes, with the header.
  DWORD GetFrameLength() const { return m_dwFrameLength; }
  LONGLONG GetFrameDuration() const { return m_llFrameDuration; }

 private:
  DWORD m_dwBitrate = 0;
  DWORD m_dwSampleRate = 0;
  DWORD m_dwFrameLength = 0;
  LONGLONG m_llFrameDuration = 0;
};

}  // namespace Qelcaster::Parsers
