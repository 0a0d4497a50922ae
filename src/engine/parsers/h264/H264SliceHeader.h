#pragma once

#include <windows.h>

#include <array>
#include <span>

#include "engine/parsers/h264/H264ConfigManager.h"
#include "engine/parsers/h264/NalUnit.h"

namespace Qelcaster::Parsers {

// H.264, table 7-6.
enum class SliceType : DWORD { kP = 0, kB = 1, kI = 2, kSp = 3, kSi = 4 };

// The weights of one reference picture (H.264, 7.3.3.2).
struct PredWeights {
  bool luma_weight_flag;
  LONG luma_weight;
  LONG luma_offset;
  bool chroma_weight_flag;
  LONG chroma_weight;
  LONG chroma_offset;
};

// H.264, 7.3.3. What is absent is 0, and what comes in a loop has its last value.
struct SliceHeader {
  // The marking operation after which pictures are counted anew, as after an IDR picture.
  static constexpr DWORD kMarkAllUnused = 5;

  DWORD first_mb_in_slice;
  SliceType slice_type;
  DWORD pic_parameter_set_id;
  DWORD frame_num;
  bool field_pic_flag;
  bool bottom_field_flag;
  DWORD idr_pic_id;
  DWORD pic_order_cnt_lsb;
  LONG delta_pic_order_cnt_bottom;
  std::array<LONG, 2> delta_pic_order_cnt;
  DWORD redundant_pic_cnt;

  bool direct_spatial_mv_pred_flag;
  bool num_ref_idx_active_override_flag;
  DWORD num_ref_idx_l0_active_minus1;  // Without an override, the picture parameter set's.
  DWORD num_ref_idx_l1_active_minus1;
  bool ref_pic_list_reordering_flag_l0;
  bool ref_pic_list_reordering_flag_l1;
  DWORD reordering_of_pic_nums_idc;
  DWORD abs_diff_pic_num_minus1;
  DWORD long_term_pic_num;

  DWORD luma_log2_weight_denom;
  DWORD chroma_log2_weight_denom;
  PredWeights weights_l0;
  PredWeights weights_l1;

  bool no_output_of_prior_pics_flag;
  bool long_term_reference_flag;
  bool adaptive_ref_pic_marking_mode_flag;
  DWORD memory_management_control_operation;  // kMarkAllUnused if it was among them, else 0.
  DWORD difference_of_pic_nums_minus1;
  DWORD long_term_frame_idx;
  DWORD max_long_term_frame_idx_plus1;

  DWORD cabac_init_idc;
  LONG slice_qp_delta;
  bool sp_for_switch_flag;
  LONG slice_qs_delta;
  DWORD disable_deblocking_filter_idc;
  LONG slice_alpha_c0_offset_div2;
  LONG slice_beta_offset_div2;
};

// Reads a slice header, and so activates the parameter sets that it refers to.
class CH264SliceHeader : public SliceHeader {
 public:
  explicit CH264SliceHeader(IH264ConfigManager* pConfig) : SliceHeader{}, m_pConfig(pConfig) {}

  // The payload is what follows the NAL header, as it stands in the stream. False when a
  // parameter set is missing, or when the header is cut short or makes no sense.
  bool Parse(NalHeader nal, std::span<const BYTE> payload);

 private:
  bool Read(CBitReader& bits, NalHeader nal);
  void ReadPictureIdentity(CBitReader& bits, NalHeader nal);
  void ReadReferenceLists(CBitReader& bits);
  bool ReadReordering(CBitReader& bits);
  bool ReadWeightTable(CBitReader& bits);
  void ReadMarking(CBitReader& bits, NalHeader nal);
  void ReadQuantiserAndFilter(CBitReader& bits);

  bool IsIntra() const { return slice_type == SliceType::kI || slice_type == SliceType::kSi; }
  bool IsBipredictive() const { return slice_type == SliceType::kB; }

  IH264ConfigManager* const m_pConfig;
  const SeqParameterSet* m_pSps = nullptr;
  const PicParameterSet* m_pPps = nullptr;
};

}  // namespace Qelcaster::Parsers
