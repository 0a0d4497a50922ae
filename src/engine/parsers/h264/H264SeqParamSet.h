#pragma once

#include <windows.h>

#include <array>
#include <span>

#include "engine/parsers/BitReader.h"

namespace Qelcaster::Parsers {

// H.264, E.1.2.
struct HrdParameters {
  static constexpr DWORD kMaxCpbCount = 32;

  DWORD cpb_cnt_minus1;
  BYTE bit_rate_scale;
  BYTE cpb_size_scale;
  std::array<DWORD, kMaxCpbCount> bit_rate_value_minus1;
  std::array<DWORD, kMaxCpbCount> cpb_size_value_minus1;
  std::array<bool, kMaxCpbCount> cbr_flag;
  BYTE initial_cpb_removal_delay_length_minus1;
  BYTE cpb_removal_delay_length_minus1;
  BYTE dpb_output_delay_length_minus1;
  BYTE time_offset_length;
};

// H.264, 7.3.2.1 and E.1.1, with the names of the 2005 edition. What is absent is 0.
struct SeqParameterSet {
  // Whether the profile is one that states its chroma format, bit depths and scaling matrix.
  bool HasHighProfileFields() const;
  bool HasSeparateColourPlanes() const;
  // Whether slices have chroma weights: the standard's ChromaArrayType is not 0.
  bool HasChroma() const;

  BYTE profile_idc;
  bool constraint_set0_flag;
  bool constraint_set1_flag;
  bool constraint_set2_flag;
  BYTE reserved_zero_5bits;
  BYTE level_idc;
  DWORD seq_parameter_set_id;

  DWORD chroma_format_idc;
  bool residual_colour_transform_flag;  // In later profiles, separate_colour_plane_flag.
  DWORD bit_depth_luma_minus8;
  DWORD bit_depth_chroma_minus8;
  bool qpprime_y_zero_transform_bypass_flag;
  bool seq_scaling_matrix_present_flag;

  DWORD log2_max_frame_num_minus4;
  DWORD pic_order_cnt_type;
  DWORD log2_max_pic_order_cnt_lsb_minus4;
  bool delta_pic_order_always_zero_flag;
  LONG offset_for_non_ref_pic;
  LONG offset_for_top_to_bottom_field;
  DWORD num_ref_frames_in_pic_order_cnt_cycle;
  std::array<LONG, 256> offset_for_ref_frame;

  DWORD num_ref_frames;
  bool gaps_in_frame_num_value_allowed_flag;
  DWORD pic_width_in_mbs_minus1;
  DWORD pic_height_in_map_units_minus1;
  bool frame_mbs_only_flag;
  bool mb_adaptive_frame_field_flag;
  bool direct_8x8_inference_flag;
  bool frame_cropping_flag;
  DWORD frame_crop_left_offset;
  DWORD frame_crop_right_offset;
  DWORD frame_crop_top_offset;
  DWORD frame_crop_bottom_offset;
  bool vui_parameters_present_flag;

  bool aspect_ratio_info_present_flag;
  BYTE aspect_ratio_idc;
  WORD sar_width;
  WORD sar_height;
  bool overscan_info_present_flag;
  bool overscan_appropriate_flag;
  bool video_signal_type_present_flag;
  BYTE video_format;
  bool video_full_range_flag;
  bool colour_description_present_flag;
  BYTE colour_primaries;
  BYTE transfer_characteristics;
  BYTE matrix_coefficients;
  bool chroma_loc_info_present_flag;
  DWORD chroma_sample_loc_type_top_field;
  DWORD chroma_sample_loc_type_bottom_field;
  bool timing_info_present_flag;
  DWORD num_units_in_tick;
  DWORD time_scale;
  bool fixed_frame_rate_flag;

  bool nal_hrd_parameters_present_flag;
  HrdParameters nal_hrd;
  bool vcl_hrd_parameters_present_flag;
  HrdParameters vcl_hrd;

  bool pic_struct_present_flag;
  bool bitstream_restriction_flag;
  bool motion_vectors_over_pic_boundaries_flag;
  DWORD max_bytes_per_pic_denom;
  DWORD max_bits_per_mb_denom;
  DWORD log2_max_mv_length_horizontal;
  DWORD log2_max_mv_length_vertical;
  DWORD num_reorder_frames;
  DWORD max_dec_frame_buffering;
};

// Reads one sequence parameter set, once.
class CH264SeqParamSet : public SeqParameterSet {
 public:
  CH264SeqParamSet() : SeqParameterSet{} {}

  // False when the data run out, or when the id, a count or the width of a slice header's field
  // is beyond the standard's limit.
  bool Parse(std::span<const BYTE> rbsp);

  DWORD GetId() const { return seq_parameter_set_id; }

 private:
  void ReadHighProfileFields(CBitReader& bits);
  bool ReadPictureOrder(CBitReader& bits);
  void ReadPictureFormat(CBitReader& bits);
  bool ReadVui(CBitReader& bits);
  void ReadDisplayInfo(CBitReader& bits);
  void ReadBitstreamRestriction(CBitReader& bits);
};

}  // namespace Qelcaster::Parsers
