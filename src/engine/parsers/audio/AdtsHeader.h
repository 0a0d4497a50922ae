#pragma once

#include <windows.h>

#include <span>

namespace Qelcaster::Parsers {

// The fixed and the variable header of ISO/IEC 13818-7, 6.2.
struct AdtsHeaderInfo {
  DWORD syncword = 0;
  bool ID = false;
  DWORD layer = 0;
  bool protection_absent = false;
  DWORD profile = 0;
  BYTE sampling_frequency_index = 0;
  bool private_bit = false;
  DWORD channel_configuration = 0;
  bool original_copy = false;
  bool home = false;

  bool copyright_identification_bit = false;
  bool copyright_identification_start = false;
  WORD aac_frame_length = 0;
  WORD adts_buffer_fullness = 0;
  DWORD number_of_raw_data_blocks_in_frame = 0;
};

// Reads the header of an ADTS frame, up to but without its CRC.
class CAdtsHeader : public AdtsHeaderInfo {
 public:
  static constexpr DWORD kSize = 7;
  static constexpr DWORD kSyncWord = 0xFFF;

  // False, and all cleared, for too few bytes or a reserved sample rate. The sync word is the
  // caller's to check.
  bool ParseHeader(std::span<const BYTE> data);
  void Clear() { *this = {}; }

  // 0 for a reserved index.
  static DWORD GetSampleRate(DWORD dwIndex);

  // The bytes of the frame that follow the header.
  DWORD GetAacFrameLength() const;
  LONGLONG GetDuration() const;
  // Points into the bytes that were parsed.
  const BYTE* GetHeaderEnd() const { return m_pHeaderEnd; }

 private:
  DWORD m_dwSampleRate = 0;
  const BYTE* m_pHeaderEnd = nullptr;
};

}  // namespace Qelcaster::Parsers
