/*
 * Decodes slice headers, whose layout depends on the slice type, the NAL header and two parameter
 * sets. Parse tries a short prefix first and the whole payload only if that was too short; both
 * tries go through Read, which starts from a cleared record. Read gets the parameter sets from the
 * config manager as soon as it knows the picture set's id, and the helpers use them through m_pPps
 * and m_pSps. The helpers must run in stream order. Much of what they read serves only to reach
 * the fields behind it.
 */
#include "engine/parsers/h264/H264SliceHeader.h"

#include <algorithm>

namespace Qelcaster::Parsers {
namespace {

// Nearly every header is shorter than this.
constexpr std::size_t kUsualHeaderSize = 32;

// The same types follow once more, for pictures whose slices are all alike.
constexpr DWORD kSliceTypeCount = 5;
constexpr DWORD kMaxReferences = 32;  // H.264, 7.4.3
constexpr BYTE kExplicitBipredWeights = 1;
constexpr DWORD kDeblockingOff = 1;

// H.264, table 7-7.
enum Reordering : DWORD { kSubtractPicNum, kAddPicNum, kLongTermPicNum, kEndOfReordering };

// H.264, table 7-9.
enum Marking : DWORD {
  // The missing 5 is kMarkAllUnused in SliceHeader, where users of the header can compare against
  // it.
  kEndOfMarking = 0,
  kShortTermUnused = 1,
  kLongTermUnused = 2,
  kShortTermToLongTerm = 3,
  kSetMaxLongTermIndex = 4,
  kCurrentToLongTerm = 6,
};

// All references write to the same record, so it ends up with the flags of the last one. The
// weights are those of the last reference that had any.
bool ReadWeights(CBitReader& bits, DWORD dwLastReference, bool bChroma, PredWeights& weights) {
  // The index comes from the stream, or from a picture parameter set that does not limit it, so it
  // is checked before it drives the loop.
  if (dwLastReference >= kMaxReferences) return false;
  for (DWORD i = 0; i <= dwLastReference; ++i) {
    weights.luma_weight_flag = bits.ReadFlag();
    if (weights.luma_weight_flag) {
      weights.luma_weight = bits.ReadSe();
      weights.luma_offset = bits.ReadSe();
    }
    // Without chroma the stream has no flag here; the short circuit keeps a bit from being
    // consumed.
    weights.chroma_weight_flag = bChroma && bits.ReadFlag();
    // Cb and Cr have a weight and an offset each.
    for (int nPlane = 0; weights.chroma_weight_flag && nPlane < 2; ++nPlane) {
      weights.chroma_weight = bits.ReadSe();
      weights.chroma_offset = bits.ReadSe();
    }
  }
  return true;
}

}  // namespace

// Where a header ends shows only in reading it. To leave the slice data alone, the first try
// takes just a few bytes.
bool CH264SliceHeader::Parse(NalHeader nal, std::span<const BYTE> payload) {
  RbspBuffer buffer;
  CBitReader bits(ExtractRbsp(payload.first(std::min(payload.size(), kUsualHeaderSize)), buffer));
  const bool bRead = Read(bits, nal);
  // A failure within the prefix, such as a missing parameter set, is final. Only running past its
  // end calls for the second try, which then asks the config manager for the sets again.
  if (!bits.IsPastEnd()) return bRead;

  bits = CBitReader(ExtractRbsp(payload, buffer));
  return Read(bits, nal);
}

bool CH264SliceHeader::Read(CBitReader& bits, NalHeader nal) {
  // Clears the fields of the base only; m_pConfig stays. Conditions below rely on the zeros, for
  // example field_pic_flag when only frames are allowed.
  static_cast<SliceHeader&>(*this) = {};
  first_mb_in_slice = bits.ReadUe();
  const DWORD dwType = bits.ReadUe();
  slice_type = static_cast<SliceType>(dwType % kSliceTypeCount);
  pic_parameter_set_id = bits.ReadUe();
  if (!m_pConfig || dwType >= 2 * kSliceTypeCount) return false;

  // The order matters: the picture set is asked for by id, and that request brings its sequence
  // set into use. GetSeqParameterSet takes no id and returns the active one.
  m_pPps = m_pConfig->GetPicParameterSet(pic_parameter_set_id);
  m_pSps = m_pConfig->GetSeqParameterSet();
  if (!m_pPps || !m_pSps) return false;

  ReadPictureIdentity(bits, nal);
  if (!IsIntra()) {
    ReadReferenceLists(bits);
    // For B slices a weighted_bipred_idc of 2 means weights derived from picture distances, so
    // only 1 puts a table in the header. P and SP slices go by the flag.
    const bool bWeighted = IsBipredictive() ? m_pPps->weighted_bipred_idc == kExplicitBipredWeights
                                            : m_pPps->weighted_pred_flag;
    if (bWeighted && !ReadWeightTable(bits)) return false;
  }
  if (nal.IsReference()) ReadMarking(bits, nal);
  if (m_pPps->entropy_coding_mode_flag && !IsIntra()) cabac_init_idc = bits.ReadUe();
  ReadQuantiserAndFilter(bits);
  return !bits.HasFailed();
}

void CH264SliceHeader::ReadPictureIdentity(CBitReader& bits, NalHeader nal) {
  if (m_pSps->HasSeparateColourPlanes()) bits.SkipBits(2);  // colour_plane_id
  // A stored 0 means 4 bits. The sequence parameter set refuses more than 12, so the field has at
  // most 16.
  frame_num = bits.ReadBits(m_pSps->log2_max_frame_num_minus4 + 4);
  if (!m_pSps->frame_mbs_only_flag) field_pic_flag = bits.ReadFlag();
  if (field_pic_flag) bottom_field_flag = bits.ReadFlag();
  if (nal.IsIdr()) idr_pic_id = bits.ReadUe();

  // Only a frame has a bottom field whose order can differ from the top; a single field carries no
  // such delta.
  const bool bBottomDelta = m_pPps->pic_order_present_flag && !field_pic_flag;
  if (m_pSps->pic_order_cnt_type == 0) {
    pic_order_cnt_lsb = bits.ReadBits(m_pSps->log2_max_pic_order_cnt_lsb_minus4 + 4);
    if (bBottomDelta) delta_pic_order_cnt_bottom = bits.ReadSe();
  } else if (m_pSps->pic_order_cnt_type == 1 && !m_pSps->delta_pic_order_always_zero_flag) {
    delta_pic_order_cnt[0] = bits.ReadSe();
    if (bBottomDelta) delta_pic_order_cnt[1] = bits.ReadSe();
  }
  if (m_pPps->redundant_pic_cnt_present_flag) redundant_pic_cnt = bits.ReadUe();
}

void CH264SliceHeader::ReadReferenceLists(CBitReader& bits) {
  if (IsBipredictive()) direct_spatial_mv_pred_flag = bits.ReadFlag();

  // The defaults have to be set before the override, which replaces only the lists that the slice
  // type uses. A P slice therefore keeps the picture set's count for list 1, though it has no such
  // list.
  num_ref_idx_l0_active_minus1 = m_pPps->num_ref_idx_l0_active_minus1;
  num_ref_idx_l1_active_minus1 = m_pPps->num_ref_idx_l1_active_minus1;
  num_ref_idx_active_override_flag = bits.ReadFlag();
  if (num_ref_idx_active_override_flag) {
    num_ref_idx_l0_active_minus1 = bits.ReadUe();
    if (IsBipredictive()) num_ref_idx_l1_active_minus1 = bits.ReadUe();
  }

  ref_pic_list_reordering_flag_l0 = ReadReordering(bits);
  if (IsBipredictive()) ref_pic_list_reordering_flag_l1 = ReadReordering(bits);
}

// Returns whether the list is reordered.
bool CH264SliceHeader::ReadReordering(CBitReader& bits) {
  if (!bits.ReadFlag()) return false;
  // Past the end of the data the operation reads as 0, which is kSubtractPicNum and not the end,
  // so HasFailed is needed to stop the loop.
  do {
    reordering_of_pic_nums_idc = bits.ReadUe();
    if (reordering_of_pic_nums_idc <= kAddPicNum) abs_diff_pic_num_minus1 = bits.ReadUe();
    if (reordering_of_pic_nums_idc == kLongTermPicNum) long_term_pic_num = bits.ReadUe();
  } while (reordering_of_pic_nums_idc != kEndOfReordering && !bits.HasFailed());
  return true;
}

bool CH264SliceHeader::ReadWeightTable(CBitReader& bits) {
  const bool bChroma = m_pSps->HasChroma();
  luma_log2_weight_denom = bits.ReadUe();
  if (bChroma) chroma_log2_weight_denom = bits.ReadUe();
  return ReadWeights(bits, num_ref_idx_l0_active_minus1, bChroma, weights_l0) &&
         (!IsBipredictive() ||
          ReadWeights(bits, num_ref_idx_l1_active_minus1, bChroma, weights_l1));
}

void CH264SliceHeader::ReadMarking(CBitReader& bits, NalHeader nal) {
  // An IDR picture drops all earlier references, so it has two flags in place of a list of
  // operations.
  if (nal.IsIdr()) {
    no_output_of_prior_pics_flag = bits.ReadFlag();
    long_term_reference_flag = bits.ReadFlag();
    return;
  }
  adaptive_ref_pic_marking_mode_flag = bits.ReadFlag();
  if (!adaptive_ref_pic_marking_mode_flag) return;

  // When the data run out, the operation reads as the end.
  for (DWORD dwOperation; (dwOperation = bits.ReadUe()) != kEndOfMarking;) {
    switch (dwOperation) {
      case kShortTermUnused:
        difference_of_pic_nums_minus1 = bits.ReadUe();
        break;
      case kLongTermUnused:
        long_term_pic_num = bits.ReadUe();
        break;
      case kShortTermToLongTerm:
        difference_of_pic_nums_minus1 = bits.ReadUe();
        // Operation 3 names a picture and then an index; operation 6 applies to the current
        // picture and has the index only.
        [[fallthrough]];
      case kCurrentToLongTerm:
        long_term_frame_idx = bits.ReadUe();
        break;
      case kSetMaxLongTermIndex:
        max_long_term_frame_idx_plus1 = bits.ReadUe();
        break;
      case kMarkAllUnused:
        // Only this operation is remembered, since it has no operand that would show it. The
        // sequence 1, 5, 0 leaves 5 here; 1, 0 leaves 0.
        memory_management_control_operation = dwOperation;
        break;
    }
  }
}

void CH264SliceHeader::ReadQuantiserAndFilter(CBitReader& bits) {
  // A difference from the picture set's start value: with pic_init_qp_minus26 at 2 and a delta of
  // -3, the slice starts at 26 + 2 - 3 = 25.
  slice_qp_delta = bits.ReadSe();
  if (slice_type == SliceType::kSp) sp_for_switch_flag = bits.ReadFlag();
  if (slice_type == SliceType::kSp || slice_type == SliceType::kSi) slice_qs_delta = bits.ReadSe();

  // The zeros that remain then mean that the filter is on, with no offsets.
  if (!m_pPps->deblocking_filter_control_present_flag) return;
  disable_deblocking_filter_idc = bits.ReadUe();
  // Value 2 turns the filter off only at slice borders, so the offsets are present for it as well
  // as for 0.
  if (disable_deblocking_filter_idc != kDeblockingOff) {
    slice_alpha_c0_offset_div2 = bits.ReadSe();
    slice_beta_offset_div2 = bits.ReadSe();
  }
}

}  // namespace Qelcaster::Parsers
