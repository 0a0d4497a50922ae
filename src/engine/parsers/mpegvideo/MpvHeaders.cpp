#include "engine/parsers/mpegvideo/MpvHeaders.h"

#include "engine/parsers/BitReader.h"

namespace Qelcaster::Parsers {

bool CMpvSeqHeader::Read(std::span<const BYTE> unit) {
  Clear();
  CBitReader bits(unit);
  sequence_header_code = bits.ReadBits(32);
  if (sequence_header_code != kMpvSequenceHeaderCode) return false;

  horizontal_size_value = bits.ReadBits(12);
  vertical_size_value = bits.ReadBits(12);
  aspect_ratio_information = bits.ReadBits(4);
  frame_rate_code = bits.ReadBits(4);
  bit_rate_value = bits.ReadBits(18);
  marker_bit = bits.ReadFlag();
  if (!marker_bit) return false;

  vbv_buffer_size_value = bits.ReadBits(10);
  constrained_parameters_flag = bits.ReadFlag();
  return true;
}

bool CMpvGopHeader::Read(std::span<const BYTE> unit) {
  CBitReader bits(unit);
  group_start_code = bits.ReadBits(32);
  if (group_start_code != kMpvGroupStartCode) return false;

  time_code = bits.ReadBits(25);
  closed_gop = bits.ReadFlag();
  broken_link = bits.ReadFlag();
  return true;
}

bool CMpvPicHeader::Read(std::span<const BYTE> unit) {
  Clear();
  CBitReader bits(unit);
  picture_start_code = bits.ReadBits(32);
  if (picture_start_code != kMpvPictureStartCode) return false;

  temporal_reference = bits.ReadBits(10);
  picture_coding_type = static_cast<MpvPictureType>(bits.ReadBits(3));
  vbv_delay = bits.ReadBits(16);
  if (picture_coding_type == MpvPictureType::kP || picture_coding_type == MpvPictureType::kB) {
    full_pel_forward_vector = bits.ReadFlag();
    forward_f_code = bits.ReadBits(3);
  }
  if (picture_coding_type == MpvPictureType::kB) {
    full_pel_backward_vector = bits.ReadFlag();
    backward_f_code = bits.ReadBits(3);
  }
  while ((extra_bit_picture = bits.ReadFlag())) extra_information_picture = bits.ReadBits(8);
  return true;
}

}  // namespace Qelcaster::Parsers
