/*
 * Unpacks the 56 bits of an ADTS header into public fields and derives the sample rate, the
 * payload size and the duration from them. ParseHeader has to succeed first: after a failure
 * everything is cleared, and the payload size and the duration come out as 0.
 */
#include "engine/parsers/audio/AdtsHeader.h"

#include <iterator>

#include "engine/parsers/BitReader.h"
#include "platform/ReferenceTime.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                  24000, 22050, 16000, 12000, 11025, 8000};
constexpr LONGLONG kSamplesPerBlock = 1024;

}  // namespace

bool CAdtsHeader::ParseHeader(std::span<const BYTE> data) {
  CBitReader bits(data);
  syncword = bits.ReadBits(12);
  ID = bits.ReadFlag();
  layer = bits.ReadBits(2);
  protection_absent = bits.ReadFlag();
  profile = bits.ReadBits(2);
  sampling_frequency_index = static_cast<BYTE>(bits.ReadBits(4));
  private_bit = bits.ReadFlag();
  channel_configuration = bits.ReadBits(3);
  original_copy = bits.ReadFlag();
  home = bits.ReadFlag();

  copyright_identification_bit = bits.ReadFlag();
  copyright_identification_start = bits.ReadFlag();
  aac_frame_length = static_cast<WORD>(bits.ReadBits(13));
  adts_buffer_fullness = static_cast<WORD>(bits.ReadBits(11));
  number_of_raw_data_blocks_in_frame = bits.ReadBits(2);

  m_dwSampleRate = GetSampleRate(sampling_frequency_index);
  // One check after the last read covers a header that is cut short at any field.
  if (bits.IsPastEnd() || m_dwSampleRate == 0) {
    Clear();
    return false;
  }
  m_pHeaderEnd = data.data() + kSize;
  return true;
}

DWORD CAdtsHeader::GetSampleRate(DWORD dwIndex) {
  return dwIndex < std::size(kSampleRates) ? kSampleRates[dwIndex] : 0;
}

DWORD CAdtsHeader::GetAacFrameLength() const {
  // The subtraction is unsigned, so a stated length below 7 would wrap to a huge value without
  // this test.
  return aac_frame_length > kSize ? aac_frame_length - kSize : 0;
}

LONGLONG CAdtsHeader::GetDuration() const {
  if (m_dwSampleRate == 0) return 0;
  const LONGLONG llSampleDuration = kUnitsPerSecond / m_dwSampleRate;
  // The field holds the number of blocks less one: 0 stands for 1024 samples, 3 for 4096.
  return llSampleDuration * kSamplesPerBlock * (number_of_raw_data_blocks_in_frame + 1);
}

}  // namespace Qelcaster::Parsers
