/*
 * Parses a picture parameter set in one forward pass. Most fields are variable-length codes, so
 * the place of each depends on all before it, and even values nobody needs have to be read to get
 * past them. Parse checks the id and the slice group count before ReadSliceGroupMap uses that
 * count. Slice headers later rely on the stored flags to know which of their own fields exist.
 */
#include "engine/parsers/h264/H264PicParamSet.h"

#include <bit>

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kMaxId = 255;         // H.264, 7.4.2.2
constexpr DWORD kMaxSliceGroups = 8;  // H.264, A.2

enum SliceGroupMapType : DWORD {
  kInterleaved = 0,
  kForeground = 2,
  kBoxOut = 3,
  kRasterScan = 4,
  kWipe = 5,
  kExplicit = 6,
};

void SkipCodes(CBitReader& bits, DWORD dwCount) {
  for (DWORD i = 0; i < dwCount; ++i) bits.ReadUe();
}

}  // namespace

bool CH264PicParamSet::Parse(std::span<const BYTE> rbsp) {
  CBitReader bits(rbsp);
  pic_parameter_set_id = bits.ReadUe();
  seq_parameter_set_id = bits.ReadUe();
  entropy_coding_mode_flag = bits.ReadFlag();
  pic_order_present_flag = bits.ReadFlag();
  num_slice_groups_minus1 = bits.ReadUe();
  // Checked before the map is read, since the count drives the loops there: at most 7 passes here,
  // so SkipCodes takes at most 14 codes.
  if (pic_parameter_set_id > kMaxId || num_slice_groups_minus1 >= kMaxSliceGroups) return false;
  if (num_slice_groups_minus1 > 0) ReadSliceGroupMap(bits);

  num_ref_idx_l0_active_minus1 = bits.ReadUe();
  num_ref_idx_l1_active_minus1 = bits.ReadUe();
  weighted_pred_flag = bits.ReadFlag();
  weighted_bipred_idc = bits.ReadBits(2);
  pic_init_qp_minus26 = bits.ReadSe();
  pic_init_qs_minus26 = bits.ReadSe();
  chroma_qp_index_offset = bits.ReadSe();
  deblocking_filter_control_present_flag = bits.ReadFlag();
  constrained_intra_pred_flag = bits.ReadFlag();
  redundant_pic_cnt_present_flag = bits.ReadFlag();
  // The high profiles may add more fields after this point. They are left unread, so leftover data
  // is no failure.
  return !bits.HasFailed();
}

void CH264PicParamSet::ReadSliceGroupMap(CBitReader& bits) {
  slice_group_map_type = bits.ReadUe();
  // Type 1, dispersed groups, has no fields of its own and so needs no case.
  switch (slice_group_map_type) {
    case kInterleaved:
      SkipCodes(bits, num_slice_groups_minus1 + 1);  // run_length_minus1
      break;
    case kForeground:
      SkipCodes(bits, 2 * num_slice_groups_minus1);  // top_left, bottom_right
      break;
    case kBoxOut:
    case kRasterScan:
    case kWipe:
      slice_group_change_direction_flag = bits.ReadFlag();
      slice_group_change_rate_minus1 = bits.ReadUe();
      break;
    case kExplicit:
      pic_size_in_map_units_minus1 = bits.ReadUe();
      // Each map unit has a group id just wide enough for the highest one. With three groups the
      // highest id is 2, so 99 map units take 99 * 2 = 198 bits.
      bits.SkipBits((std::size_t{pic_size_in_map_units_minus1} + 1) *
                    std::bit_width(num_slice_groups_minus1));  // slice_group_id
      break;
  }
}

}  // namespace Qelcaster::Parsers
