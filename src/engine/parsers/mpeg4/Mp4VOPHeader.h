#pragma once

#include <optional>

#include "engine/core/QelRenderConfig.h"
#include "engine/parsers/QelTimeManager.h"
#include "engine/parsers/mpeg4/Mp4VOLHeader.h"

namespace Qelcaster::Parsers {

enum class Mp4VopType : BYTE { kI = 0, kP = 1, kB = 2, kS = 3 };

// ISO/IEC 14496-2, 6.2.5, up to vop_shape_coding_type.
struct Mpeg4VOPHeaderInfo {
  Mp4VopType vop_coding_type = Mp4VopType::kI;
  DWORD modulo_time_base = 0;  // The number of its 1 bits.
  WORD vop_time_increment = 0;
  bool vop_coded = false;
  WORD vop_id = 0;
  bool vop_id_for_prediction_indication = false;
  WORD vop_id_for_prediction = 0;
  bool vop_rounding_type = false;
  bool vop_reduced_resolution = false;
  WORD vop_width = 0;
  WORD vop_height = 0;
  WORD vop_horizontal_mc_spatial_ref = 0;
  WORD vop_vertical_mc_spatial_ref = 0;
  bool change_conv_ratio_disable = false;
  bool vop_constant_alpha = false;
  BYTE vop_constant_alpha_value = 0;
  std::array<BYTE, Mp4Estimate::kCount> dcecs = {};
  BYTE intra_dc_vlc_thr = 0;
  bool top_field_first = false;
  bool alternate_vertical_scan_flag = false;
  WORD vop_quant = 0;
  std::array<BYTE, kMaxAuxComps> vop_alpha_quant = {};
  BYTE vop_fcode_forward = 0;
  BYTE vop_fcode_backward = 0;
  bool vop_shape_coding_type = false;
};

// Reads VOP headers for their type, their time and the resync marker that their video packets
// begin with. It counts the stream's seconds from VOP to VOP.
class CMp4VOPHeader : public Mpeg4VOPHeaderInfo, public CMp4HeaderBase, public CQelTimeManager {
 public:
  CMp4VOPHeader() { Clear(); }

  // False for a marker bit of 0, and in a layer that is scalable or not completely known.
  bool Read(std::span<const BYTE> unit, LONGLONG llSampleTime, const Mpeg4VOLHeaderInfo& layer);
  // Clears the record. The count of seconds and the time manager stay until Reset.
  void Clear();
  void Reset() { *this = {}; }

  // The seconds of the VOPs that follow a GOV count from its time code.
  void OnTimeCode(DWORD dwTimeCode);
  // To be called once for each VOP.
  LONGLONG GetTime(QelTimeSource timeSource);

  // The marker's bits at the top of a word. It has at least 17 and at most 23.
  DWORD GetResyncMarkerValue() const { return m_dwMarkerValue; }
  DWORD GetResyncMarkerMask() const { return m_dwMarkerMask; }

 private:
  // A VOP from which others count their time.
  struct Reference {
    DWORD dwSeconds = 0;
    LONGLONG llTime = 0;
  };

  bool ReadTime(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  void AdvanceStreamTime(const Mpeg4VOLHeaderInfo& layer);
  bool ReadPredictionIds(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  void ReadCodingModes(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  bool ReadShape(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  void ReadEstimates(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  void ReadScanModes(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  bool SkipSpriteWarping(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) const;
  bool ReadQuantAndMotion(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer);
  void CreateResynkMarker();

  DWORD m_dwMarkerValue = 0;
  DWORD m_dwMarkerMask = 0;

  Reference m_previous;
  Reference m_latest;
  // What turns a time code into our count of seconds, from the first GOV on.
  std::optional<LONGLONG> m_timeCodeOffset;

  LONGLONG m_llVopSampleTime = 0;
  LONGLONG m_llVopTime = 0;  // kNoTime in a layer without a clock.
};

}  // namespace Qelcaster::Parsers
