#include "engine/parsers/h264/H264AccessUnit.h"

#include <tuple>

namespace Qelcaster::Parsers {
namespace {

constexpr LONGLONG kTickAt50Hz = kUnitsPerSecond / 50;
constexpr LONGLONG kTickAt60Hz = kUnitsPerSecond / 60;
// No real field lasts longer, and with this limit no step of the display time overflows.
constexpr LONGLONG kMaxTick = 100 * kUnitsPerSecond;

// For how many field periods a frame is shown, by pic_struct (H.264, table D-1).
constexpr LONGLONG kFieldsShown[] = {2, 2, 2, 2, 2, 3, 3, 4, 6};

// A stream that states no usable rate is taken for television, of the system its height suggests.
LONGLONG GetFieldPeriod(const SeqParameterSet& sps) {
  if (sps.time_scale > 0) {
    const LONGLONG llTick = sps.num_units_in_tick * kUnitsPerSecond / sps.time_scale;
    if (llTick > 0 && llTick <= kMaxTick) return llTick;
  }
  const LONGLONG llLines =
      (LONGLONG{sps.pic_height_in_map_units_minus1} + 1) * (sps.frame_mbs_only_flag ? 16 : 32);
  return llLines == 576 || llLines == 288 ? kTickAt50Hz : kTickAt60Hz;
}

// What all slices of a picture agree in. Fields that a stream does not have are 0 in all.
auto GetPictureIdentity(NalHeader nal, const SliceHeader& slice) {
  return std::tuple(nal.IsReference(), nal.IsIdr(), slice.idr_pic_id, slice.pic_parameter_set_id,
                    slice.frame_num, slice.field_pic_flag, slice.bottom_field_flag,
                    slice.pic_order_cnt_lsb, slice.delta_pic_order_cnt_bottom,
                    slice.delta_pic_order_cnt);
}

}  // namespace

void CH264AccessUnit::AddNalUnit(NalHeader nal, DWORD dwLength, LONGLONG llTime) {
  // Some sources send what precedes the slices in a sample of its own, without a time.
  if (m_units.empty() || (m_llFirstTime == kNoTime && !m_bVclPresent)) m_llFirstTime = llTime;
  m_units.push_back({dwLength, llTime});
  m_dwSize += dwLength;
  m_bVclPresent |= nal.IsSlice();
  m_bIdrPresent |= nal.IsIdr();
}

CSampleDescr CH264AccessUnit::GetNalUnit(const BYTE* pBuffer) {
  if (GetCount() == 0) return {};
  const Unit unit = m_units[m_next++];
  const BYTE* pData = pBuffer + m_dwNextOffset;
  m_dwNextOffset += unit.dwLength;
  if (GetCount() == 0) ClearUnits();
  return {pData, unit.dwLength, unit.llTime, 0};
}

bool CH264AccessUnit::IsAccessUnitSlice(NalHeader nal, const SliceHeader& slice) const {
  if (!m_bVclPresent) return true;
  if (!m_pConfig->GetPicParameterSet(slice.pic_parameter_set_id)) return false;

  // A redundant picture goes with its primary one, though it may use another parameter set.
  return slice.redundant_pic_cnt > 0 ||
         GetPictureIdentity(nal, slice) == GetPictureIdentity(m_firstNal, m_firstSlice);
}

void CH264AccessUnit::UpdateInfo(NalHeader nal, const SliceHeader& slice) {
  if (m_bVclPresent) return;
  UpdateDisplayOrder(nal, slice);
  m_firstNal = nal;
  m_firstSlice = slice;
}

void CH264AccessUnit::UpdateDisplayOrder(NalHeader nal, const SliceHeader& slice) {
  if (!m_pConfig->GetPicParameterSet(slice.pic_parameter_set_id)) return;
  const LONG lStep = m_displayOrder.Advance(*m_pConfig->GetSeqParameterSet(), nal, slice);
  m_llDisplayTime = WrappingAdd(m_llDisplayTime, m_llTick * lStep);
}

LONGLONG CH264AccessUnit::UpdateTiming(const PicTiming* pTiming) {
  const SeqParameterSet* pSps = m_pConfig->GetSeqParameterSet();
  m_llTick = pSps ? GetFieldPeriod(*pSps) : kTickAt60Hz;
  if (pSps && pTiming && pTiming->pic_struct < std::size(kFieldsShown)) {
    m_llTick = m_llTick * kFieldsShown[pTiming->pic_struct] / 2;
  }
  return m_llTick;
}

LONGLONG CH264AccessUnit::GetTime(QelTimeSource timeSource) {
  // Only a picture has a display time of its own, by which to tie the two clocks together.
  const bool bHasStreamTime = m_bVclPresent || GetTimeOffset() != kNoTime;
  if (timeSource != QelTimeSource::kFromStream || !bHasStreamTime) return m_llFirstTime;
  return AnchorTime(m_llFirstTime, m_llDisplayTime);
}

void CH264AccessUnit::Clear() {
  ClearUnits();
  Reset();
  m_bIdrPresent = false;
  m_displayOrder = {};
  m_llTick = 0;
}

void CH264AccessUnit::ClearUnits() {
  m_units.clear();
  m_next = 0;
  m_dwNextOffset = 0;
  m_dwSize = 0;
  m_bVclPresent = false;
  m_llFirstTime = 0;
}

}  // namespace Qelcaster::Parsers
