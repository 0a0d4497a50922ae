#pragma once

#include <windows.h>

#include <span>

#include "engine/parsers/BitReader.h"

namespace Qelcaster::Parsers {

// H.264, 7.3.2.2, as far as slice headers depend on it. What is absent is 0.
struct PicParameterSet {
  DWORD pic_parameter_set_id;
  DWORD seq_parameter_set_id;
  bool entropy_coding_mode_flag;
  bool pic_order_present_flag;
  DWORD num_slice_groups_minus1;
  DWORD slice_group_map_type;
  bool slice_group_change_direction_flag;
  DWORD slice_group_change_rate_minus1;
  DWORD pic_size_in_map_units_minus1;
  DWORD num_ref_idx_l0_active_minus1;
  DWORD num_ref_idx_l1_active_minus1;
  bool weighted_pred_flag;
  BYTE weighted_bipred_idc;
  LONG pic_init_qp_minus26;
  LONG pic_init_qs_minus26;
  LONG chroma_qp_index_offset;
  bool deblocking_filter_control_present_flag;
  bool constrained_intra_pred_flag;
  bool redundant_pic_cnt_present_flag;
};

// Reads one picture parameter set, once.
class CH264PicParamSet : public PicParameterSet {
 public:
  CH264PicParamSet() : PicParameterSet{} {}

  // False when the data run out, or when the id or the number of slice groups is beyond the
  // standard's limit.
  bool Parse(std::span<const BYTE> rbsp);

  DWORD GetId() const { return pic_parameter_set_id; }

 private:
  void ReadSliceGroupMap(CBitReader& bits);
};

}  // namespace Qelcaster::Parsers
