#pragma once

#include <windows.h>

#include <array>
#include <span>

#include "engine/parsers/h264/H264ConfigManager.h"

namespace Qelcaster::Parsers {

struct ClockTimestamp {
  bool clock_timestamp_flag;
  BYTE ct_type;
  bool nuit_field_based_flag;
  BYTE counting_type;
  bool full_timestamp_flag;
  bool discontinuity_flag;
  bool cnt_dropped_flag;
  BYTE n_frames;
  BYTE seconds_value;
  BYTE minutes_value;
  BYTE hours_value;
  bool seconds_flag;
  bool minutes_flag;
  bool hours_flag;
  DWORD time_offset;  // The bits of a signed number, not extended.
};

// The picture timing SEI message of H.264, D.1.2. What is absent is 0.
struct PicTiming {
  DWORD cpb_removal_delay;
  DWORD dpb_output_delay;
  BYTE pic_struct;
  std::array<ClockTimestamp, 3> timestamps;
};

// Reads picture timing messages, whose layout the active sequence parameter set decides.
class CH264SeiPicTiming : public PicTiming {
 public:
  static constexpr DWORD kPayloadType = 1;

  explicit CH264SeiPicTiming(IH264ConfigManager* pConfig) : PicTiming{}, m_pConfig(pConfig) {}

  // False for a reserved pic_struct, and, with the record unchanged, when no set is active.
  bool Parse(std::span<const BYTE> payload);
  void Clear() { static_cast<PicTiming&>(*this) = {}; }

 private:
  IH264ConfigManager* const m_pConfig;
};

}  // namespace Qelcaster::Parsers
