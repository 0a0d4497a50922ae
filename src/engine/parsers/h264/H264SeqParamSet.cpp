/*
 * Parses a sequence parameter set, from the profile down to the optional VUI part, and answers
 * questions about its chroma layout. Parse leads the private readers in stream order; they share
 * one bit reader, so each must consume exactly its own fields or all later ones shift. Absent
 * fields keep the 0 from the constructor, and several conditions depend on that. Counts are
 * checked before they drive a loop into a fixed array, while running out of data is checked once,
 * at the end.
 */
#include "engine/parsers/h264/H264SeqParamSet.h"

#include <algorithm>

namespace Qelcaster::Parsers {
namespace {

// Must stay in ascending order, because HasHighProfileFields does a binary search.
constexpr BYTE kHighProfiles[] = {44,  83,  86,  100, 110, 118, 122,
                                  128, 134, 135, 138, 139, 144, 244};
// The withdrawn High 4:4:4 profile, which had no colour planes and no scaling lists for them.
constexpr BYTE kFirst444Profile = 144;

constexpr DWORD kMonochrome = 0;
constexpr DWORD kChroma444 = 3;
constexpr BYTE kExtendedSar = 255;

// H.264, 7.4.2.1.1
constexpr DWORD kMaxId = 31;
// Slice headers read these fields with the stored value plus 4 bits, so the widest is 16 bits.
constexpr DWORD kMaxLog2Minus4 = 12;
constexpr DWORD kMaxCycleLength = 255;

// H.264, 7.3.2.1.1.1. A scale of 0 ends the list early.
void SkipScalingList(CBitReader& bits, int nSize) {
  // BYTE arithmetic gives the wrap modulo 256 that the standard asks for. A delta of -8 becomes
  // 248, and 8 + 248 wraps to 0, which ends the list after one code.
  BYTE scale = 8;
  for (int i = 0; i < nSize && scale != 0; ++i) scale += static_cast<BYTE>(bits.ReadSe());
}

bool ReadHrd(CBitReader& bits, HrdParameters& hrd) {
  hrd.cpb_cnt_minus1 = bits.ReadUe();
  // The arrays have 32 entries, so 31 is the last value that passes, and the loop below includes
  // it.
  if (hrd.cpb_cnt_minus1 >= HrdParameters::kMaxCpbCount) return false;
  hrd.bit_rate_scale = bits.ReadBits(4);
  hrd.cpb_size_scale = bits.ReadBits(4);
  for (DWORD i = 0; i <= hrd.cpb_cnt_minus1; ++i) {
    hrd.bit_rate_value_minus1[i] = bits.ReadUe();
    hrd.cpb_size_value_minus1[i] = bits.ReadUe();
    hrd.cbr_flag[i] = bits.ReadFlag();
  }
  // Three of the lengths are stored less one, for widths of 1 to 32 bits. time_offset_length is
  // the width itself, and 0 means that timestamps have no offset.
  hrd.initial_cpb_removal_delay_length_minus1 = bits.ReadBits(5);
  hrd.cpb_removal_delay_length_minus1 = bits.ReadBits(5);
  hrd.dpb_output_delay_length_minus1 = bits.ReadBits(5);
  hrd.time_offset_length = bits.ReadBits(5);
  return true;
}

}  // namespace

bool SeqParameterSet::HasHighProfileFields() const {
  return std::binary_search(std::begin(kHighProfiles), std::end(kHighProfiles), profile_idc);
}

bool SeqParameterSet::HasSeparateColourPlanes() const {
  // In profile 144 the same bit stands for a colour transform, not for separately coded planes.
  // Slice headers carry a colour_plane_id only when this returns true.
  return residual_colour_transform_flag && profile_idc != kFirst444Profile;
}

// The profiles that do not state a chroma format are all 4:2:0.
bool SeqParameterSet::HasChroma() const {
  // The profile has to be asked first: where it states no format, chroma_format_idc is still 0,
  // which would pass for monochrome.
  return !HasHighProfileFields() ||
         (chroma_format_idc != kMonochrome && !HasSeparateColourPlanes());
}

bool CH264SeqParamSet::Parse(std::span<const BYTE> rbsp) {
  CBitReader bits(rbsp);
  profile_idc = bits.ReadBits(8);
  constraint_set0_flag = bits.ReadFlag();
  constraint_set1_flag = bits.ReadFlag();
  constraint_set2_flag = bits.ReadFlag();
  // Three flags and these five bits fill one byte between profile_idc and level_idc.
  reserved_zero_5bits = bits.ReadBits(5);
  level_idc = bits.ReadBits(8);
  seq_parameter_set_id = bits.ReadUe();
  if (seq_parameter_set_id > kMaxId) return false;

  // Needs profile_idc, which is already set. Reading these fields for another profile, or leaving
  // them out for one of these, would misplace everything after them.
  if (HasHighProfileFields()) ReadHighProfileFields(bits);
  if (!ReadPictureOrder(bits)) return false;
  ReadPictureFormat(bits);
  vui_parameters_present_flag = bits.ReadFlag();
  if (vui_parameters_present_flag && !ReadVui(bits)) return false;
  return !bits.HasFailed();
}

void CH264SeqParamSet::ReadHighProfileFields(CBitReader& bits) {
  chroma_format_idc = bits.ReadUe();
  if (chroma_format_idc == kChroma444) residual_colour_transform_flag = bits.ReadFlag();
  bit_depth_luma_minus8 = bits.ReadUe();
  bit_depth_chroma_minus8 = bits.ReadUe();
  qpprime_y_zero_transform_bypass_flag = bits.ReadFlag();
  seq_scaling_matrix_present_flag = bits.ReadFlag();
  if (!seq_scaling_matrix_present_flag) return;

  // Six lists for 4x4 blocks come first; the rest are for 8x8 blocks.
  const int nLists = chroma_format_idc == kChroma444 && profile_idc != kFirst444Profile ? 12 : 8;
  // Each list has a flag of its own that tells whether it is present. There are two 8x8 lists for
  // luma; 4:4:4 adds four for the chroma planes, which makes 12. The scales are not kept, only
  // passed over.
  for (int i = 0; i < nLists; ++i) {
    if (bits.ReadFlag()) SkipScalingList(bits, i < 6 ? 4 * 4 : 8 * 8);
  }
}

bool CH264SeqParamSet::ReadPictureOrder(CBitReader& bits) {
  log2_max_frame_num_minus4 = bits.ReadUe();
  pic_order_cnt_type = bits.ReadUe();
  // Type 2 derives the order from frame_num and has no fields here.
  if (pic_order_cnt_type == 0) {
    log2_max_pic_order_cnt_lsb_minus4 = bits.ReadUe();
  } else if (pic_order_cnt_type == 1) {
    delta_pic_order_always_zero_flag = bits.ReadFlag();
    offset_for_non_ref_pic = bits.ReadSe();
    offset_for_top_to_bottom_field = bits.ReadSe();
    num_ref_frames_in_pic_order_cnt_cycle = bits.ReadUe();
    // Keeps the loop within the 256 entries of offset_for_ref_frame.
    if (num_ref_frames_in_pic_order_cnt_cycle > kMaxCycleLength) return false;
    for (DWORD i = 0; i < num_ref_frames_in_pic_order_cnt_cycle; ++i) {
      offset_for_ref_frame[i] = bits.ReadSe();
    }
  }
  // One test covers both widths. The second is still 0 when the type is not 0, and so cannot fail
  // then. A value of 13 would mean 17 bits and is refused.
  return std::max(log2_max_frame_num_minus4, log2_max_pic_order_cnt_lsb_minus4) <= kMaxLog2Minus4;
}

// Sizes and crops are stored as coded. For a progressive 4:2:0 picture, 67 map units less one make
// 68 * 16 = 1088 rows, and a bottom crop of 4 takes off 4 * 2, leaving 1080.
void CH264SeqParamSet::ReadPictureFormat(CBitReader& bits) {
  num_ref_frames = bits.ReadUe();
  gaps_in_frame_num_value_allowed_flag = bits.ReadFlag();
  pic_width_in_mbs_minus1 = bits.ReadUe();
  pic_height_in_map_units_minus1 = bits.ReadUe();
  frame_mbs_only_flag = bits.ReadFlag();
  if (!frame_mbs_only_flag) mb_adaptive_frame_field_flag = bits.ReadFlag();
  direct_8x8_inference_flag = bits.ReadFlag();
  frame_cropping_flag = bits.ReadFlag();
  if (frame_cropping_flag) {
    frame_crop_left_offset = bits.ReadUe();
    frame_crop_right_offset = bits.ReadUe();
    frame_crop_top_offset = bits.ReadUe();
    frame_crop_bottom_offset = bits.ReadUe();
  }
}

// False only for an HRD part with too many entries, after which the place of the next field is
// unknown. Missing data shows in the last check of Parse.
bool CH264SeqParamSet::ReadVui(CBitReader& bits) {
  ReadDisplayInfo(bits);
  timing_info_present_flag = bits.ReadFlag();
  if (timing_info_present_flag) {
    // A tick is the time of one field, so a frame takes two: 60000 / (2 * 1001) gives 29.97 frames
    // per second.
    num_units_in_tick = bits.ReadBits(32);
    time_scale = bits.ReadBits(32);
    fixed_frame_rate_flag = bits.ReadFlag();
  }

  nal_hrd_parameters_present_flag = bits.ReadFlag();
  if (nal_hrd_parameters_present_flag && !ReadHrd(bits, nal_hrd)) return false;
  vcl_hrd_parameters_present_flag = bits.ReadFlag();
  if (vcl_hrd_parameters_present_flag && !ReadHrd(bits, vcl_hrd)) return false;
  // The flag comes once after both HRD parts, even when both are present.
  if (nal_hrd_parameters_present_flag || vcl_hrd_parameters_present_flag) {
    bits.SkipBits(1);  // low_delay_hrd_flag
  }

  pic_struct_present_flag = bits.ReadFlag();
  bitstream_restriction_flag = bits.ReadFlag();
  if (bitstream_restriction_flag) ReadBitstreamRestriction(bits);
  return true;
}

void CH264SeqParamSet::ReadDisplayInfo(CBitReader& bits) {
  aspect_ratio_info_present_flag = bits.ReadFlag();
  if (aspect_ratio_info_present_flag) aspect_ratio_idc = bits.ReadBits(8);
  // Can stand outside the condition above, because aspect_ratio_idc is 0 when it was not read. The
  // same holds for colour_description_present_flag below.
  if (aspect_ratio_idc == kExtendedSar) {
    sar_width = bits.ReadBits(16);
    sar_height = bits.ReadBits(16);
  }

  overscan_info_present_flag = bits.ReadFlag();
  if (overscan_info_present_flag) overscan_appropriate_flag = bits.ReadFlag();

  video_signal_type_present_flag = bits.ReadFlag();
  if (video_signal_type_present_flag) {
    video_format = bits.ReadBits(3);
    video_full_range_flag = bits.ReadFlag();
    colour_description_present_flag = bits.ReadFlag();
  }
  if (colour_description_present_flag) {
    colour_primaries = bits.ReadBits(8);
    transfer_characteristics = bits.ReadBits(8);
    matrix_coefficients = bits.ReadBits(8);
  }

  chroma_loc_info_present_flag = bits.ReadFlag();
  if (chroma_loc_info_present_flag) {
    chroma_sample_loc_type_top_field = bits.ReadUe();
    chroma_sample_loc_type_bottom_field = bits.ReadUe();
  }
}

// Without this part num_reorder_frames and max_dec_frame_buffering are 0 too, so only
// bitstream_restriction_flag tells a stated 0 from no statement.
void CH264SeqParamSet::ReadBitstreamRestriction(CBitReader& bits) {
  motion_vectors_over_pic_boundaries_flag = bits.ReadFlag();
  max_bytes_per_pic_denom = bits.ReadUe();
  max_bits_per_mb_denom = bits.ReadUe();
  log2_max_mv_length_horizontal = bits.ReadUe();
  log2_max_mv_length_vertical = bits.ReadUe();
  num_reorder_frames = bits.ReadUe();
  max_dec_frame_buffering = bits.ReadUe();
}

}  // namespace Qelcaster::Parsers
