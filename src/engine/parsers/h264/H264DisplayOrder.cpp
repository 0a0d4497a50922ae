#include "engine/parsers/h264/H264DisplayOrder.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kLastOrderCountType = 2;
constexpr DWORD kFieldsPerFrame = 2;

// The expectedPicOrderCnt of H.264, 8.2.1.2.
DWORD GetExpectedCount(const SeqParameterSet& sps, bool bReference, DWORD dwFrame) {
  const DWORD dwOffset = bReference ? 0 : sps.offset_for_non_ref_pic;
  const DWORD dwCycleLength = sps.num_ref_frames_in_pic_order_cnt_cycle;
  if (!bReference && dwFrame > 0) --dwFrame;
  if (dwCycleLength == 0) return dwOffset;

  const auto sumOfFirst = [&sps](DWORD dwCount) {
    const auto first = sps.offset_for_ref_frame.begin();
    return std::accumulate(first, first + dwCount, DWORD{0});
  };
  return dwFrame / dwCycleLength * sumOfFirst(dwCycleLength) + sumOfFirst(dwFrame % dwCycleLength) +
         dwOffset;
}

}  // namespace

LONG CH264DisplayOrder::Advance(const SeqParameterSet& sps, NalHeader nal,
                                const SliceHeader& slice) {
  if (sps.pic_order_cnt_type > kLastOrderCountType) return 0;
  if (nal.IsIdr()) Restart();

  const FieldCounts counts = sps.pic_order_cnt_type == 0 ? CountFromLsb(sps, nal, slice)
                                                         : CountFromFrameNum(sps, nal, slice);
  LONG lCount = std::min(static_cast<LONG>(counts.dwTop), static_cast<LONG>(counts.dwBottom));
  if (slice.memory_management_control_operation == SliceHeader::kMarkAllUnused) {
    Restart();
    m_dwPrevLsb = counts.dwTop - lCount;
    lCount = 0;
  }
  m_lLargestCount = std::max(m_lLargestCount, lCount);

  const DWORD dwPosition = m_dwBase + lCount;
  return static_cast<LONG>(dwPosition - std::exchange(m_dwPosition, dwPosition));
}

// Type 0 (H.264, 8.2.1.1).
CH264DisplayOrder::FieldCounts CH264DisplayOrder::CountFromLsb(const SeqParameterSet& sps,
                                                               NalHeader nal,
                                                               const SliceHeader& slice) {
  const DWORD dwRange = 1u << (sps.log2_max_pic_order_cnt_lsb_minus4 + 4);
  const DWORD dwLsb = slice.pic_order_cnt_lsb;
  DWORD dwMsb = m_dwPrevMsb;
  if (dwLsb < m_dwPrevLsb && m_dwPrevLsb - dwLsb >= dwRange / 2) dwMsb += dwRange;
  if (dwLsb > m_dwPrevLsb && dwLsb - m_dwPrevLsb > dwRange / 2) dwMsb -= dwRange;

  if (nal.IsReference()) {
    m_dwPrevMsb = dwMsb;
    m_dwPrevLsb = dwLsb;
  }
  return {dwMsb + dwLsb, dwMsb + dwLsb + slice.delta_pic_order_cnt_bottom};
}

// Types 1 and 2 (H.264, 8.2.1.2 and 8.2.1.3).
CH264DisplayOrder::FieldCounts CH264DisplayOrder::CountFromFrameNum(const SeqParameterSet& sps,
                                                                    NalHeader nal,
                                                                    const SliceHeader& slice) {
  if (slice.frame_num < std::exchange(m_dwFrameNum, slice.frame_num)) {
    m_dwFrameNumOffset += 1u << (sps.log2_max_frame_num_minus4 + 4);
  }
  const DWORD dwFrame = m_dwFrameNumOffset + slice.frame_num;
  if (sps.pic_order_cnt_type == 2) {
    const DWORD dwCount = nal.IsIdr() ? 0 : kFieldsPerFrame * dwFrame - !nal.IsReference();
    return {dwCount, dwCount};
  }

  const DWORD dwTop =
      GetExpectedCount(sps, nal.IsReference(), dwFrame) + slice.delta_pic_order_cnt[0];
  const DWORD dwBottom = dwTop + sps.offset_for_top_to_bottom_field + slice.delta_pic_order_cnt[1];
  if (!slice.field_pic_flag) return {dwTop, dwBottom};
  const DWORD dwField = slice.bottom_field_flag ? dwBottom : dwTop;
  return {dwField, dwField};
}

// What follows is shown one frame after all that went before.
void CH264DisplayOrder::Restart() {
  m_dwBase += kFieldsPerFrame + std::exchange(m_lLargestCount, 0);
  m_dwPrevMsb = m_dwPrevLsb = m_dwFrameNumOffset = m_dwFrameNum = 0;
}

}  // namespace Qelcaster::Parsers
