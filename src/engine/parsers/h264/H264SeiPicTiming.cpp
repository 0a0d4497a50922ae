/*
 * Decodes the delays and clock times that a picture timing message carries. The message does not
 * describe its own layout: the HRD parameters of the active sequence parameter set give the field
 * widths, and its pic_struct_present_flag tells whether clock times follow. Parse therefore looks
 * up the set first, then reads delays, pic_struct and timestamps in stream order.
 */
#include "engine/parsers/h264/H264SeiPicTiming.h"

namespace Qelcaster::Parsers {
namespace {

// By pic_struct (H.264, table D-1).
constexpr std::size_t kTimestampCounts[] = {1, 1, 1, 2, 2, 3, 3, 2, 3};

// Null means that the message has no delays. With both sets present either would do, as the
// standard requires their field lengths to be equal.
const HrdParameters* FindHrd(const SeqParameterSet& sps) {
  if (sps.vcl_hrd_parameters_present_flag) return &sps.vcl_hrd;
  return sps.nal_hrd_parameters_present_flag ? &sps.nal_hrd : nullptr;
}

// A time that is not full has a flag before each part, and ends at the first that is not set.
void ReadTimeOfDay(CBitReader& bits, ClockTimestamp& stamp) {
  // For a full timestamp the parts come without flags, 6 + 6 + 5 = 17 bits, and seconds_flag,
  // minutes_flag and hours_flag stay false. Test full_timestamp_flag before them.
  const auto readPart = [&](bool& bFlag, BYTE& value, DWORD dwWidth) {
    if (!stamp.full_timestamp_flag) {
      bFlag = bits.ReadFlag();
      if (!bFlag) return false;
    }
    value = bits.ReadBits(dwWidth);
    return true;
  };
  if (!readPart(stamp.seconds_flag, stamp.seconds_value, 6)) return;
  if (!readPart(stamp.minutes_flag, stamp.minutes_value, 6)) return;
  readPart(stamp.hours_flag, stamp.hours_value, 5);
}

void ReadTimestamp(CBitReader& bits, DWORD dwOffsetLength, ClockTimestamp& stamp) {
  stamp.clock_timestamp_flag = bits.ReadFlag();
  if (!stamp.clock_timestamp_flag) return;
  stamp.ct_type = bits.ReadBits(2);
  stamp.nuit_field_based_flag = bits.ReadFlag();
  stamp.counting_type = bits.ReadBits(5);
  stamp.full_timestamp_flag = bits.ReadFlag();
  stamp.discontinuity_flag = bits.ReadFlag();
  stamp.cnt_dropped_flag = bits.ReadFlag();
  stamp.n_frames = bits.ReadBits(8);
  ReadTimeOfDay(bits, stamp);
  stamp.time_offset = bits.ReadBits(dwOffsetLength);
}

}  // namespace

bool CH264SeiPicTiming::Parse(std::span<const BYTE> payload) {
  const SeqParameterSet* pSps = m_pConfig ? m_pConfig->GetSeqParameterSet() : nullptr;
  if (!pSps) return false;
  // Parts that this message lacks would otherwise keep the values of the one before.
  Clear();

  CBitReader bits(payload);
  const HrdParameters* pHrd = FindHrd(*pSps);
  if (pHrd) {
    cpb_removal_delay = bits.ReadBits(pHrd->cpb_removal_delay_length_minus1 + 1);
    dpb_output_delay = bits.ReadBits(pHrd->dpb_output_delay_length_minus1 + 1);
  }
  if (!pSps->pic_struct_present_flag) return true;

  pic_struct = bits.ReadBits(4);
  // Four bits can hold up to 15, but the table ends at 8. The test must come before the lookup;
  // the delays are already stored by then.
  if (pic_struct >= std::size(kTimestampCounts)) return false;
  for (std::size_t i = 0; i < kTimestampCounts[pic_struct]; ++i) {
    ReadTimestamp(bits, pHrd ? pHrd->time_offset_length : 0, timestamps[i]);
  }
  return true;
}

}  // namespace Qelcaster::Parsers
