#include "engine/parsers/mpeg4/Mp4VOPHeader.h"

#include <algorithm>
#include <bit>

#include "engine/parsers/mpeg4/CodeTables.h"

namespace Qelcaster::Parsers {
namespace {

using E = Mp4Estimate;

// read_vop_complexity_estimation_header: the estimates that each type of VOP can carry, in order.
// A P-VOP has those of a B-VOP but the last, and an I-VOP only the first twelve.
constexpr E::Index kVopEstimates[] = {
    E::kOpaque,     E::kTransparent, E::kIntraCae,       E::kInterCae,      E::kNoUpdate,
    E::kUpsampling, E::kIntraBlocks, E::kNotCodedBlocks, E::kDctCoefs,      E::kDctLines,
    E::kVlcSymbols, E::kVlcBits,     E::kInterBlocks,    E::kInter4vBlocks, E::kApm,
    E::kNpm,        E::kForwBackMcQ, E::kHalfpel2,       E::kHalfpel4,      E::kInterpolateMcQ,
};

std::span<const E::Index> GetEstimates(Mp4VopType type, Mp4Sprite sprite) {
  constexpr std::size_t kOfShape = 6;
  constexpr std::size_t kOfIntraCoding = 12;
  const std::span<const E::Index> all = kVopEstimates;

  if (type == Mp4VopType::kI) return all.first(kOfIntraCoding);
  if (type == Mp4VopType::kB) return all;
  if (type == Mp4VopType::kS && sprite == Mp4Sprite::kStatic) return all.subspan(kOfShape);
  return all.first(all.size() - 1);
}

// Counts the 1 bits before the next 0, and consumes that too.
DWORD ReadUnary(CBitReader& bits) {
  for (DWORD dwCount = 0;;) {
    const DWORD dwOnes = std::countl_one(bits.PeekBits(32));
    bits.SkipBits(dwOnes);
    dwCount += dwOnes;
    if (dwOnes < 32) {
      bits.SkipBits(1);
      return dwCount;
    }
  }
}

// warping_mv_code: a length, that many bits and a marker bit.
bool SkipWarpingCode(CBitReader& bits) {
  const std::span<const VlcEntry> table = GetDmvLengthTable();
  if (table.empty()) return false;

  const VlcEntry dmvLength = table[bits.PeekBits(kDmvLengthIndexBits)];
  bits.SkipBits(dmvLength.length + dmvLength.value);
  return dmvLength.length != 0 && bits.ReadFlag();
}

// brightness_change_factor: its size, 0, 10, 110, 1110 or 1111, and a code of 5, 6, 7, 9 or 10
// bits (6.2.5 and the code table of brightness_change_factor).
void SkipBrightnessChange(CBitReader& bits) {
  constexpr DWORD kCodeBits[] = {5, 6, 7, 9, 10};
  constexpr DWORD kLongestSize = 4;
  DWORD dwOnes = 0;
  while (dwOnes < kLongestSize && bits.ReadFlag()) ++dwOnes;
  bits.SkipBits(kCodeBits[dwOnes]);
}

}  // namespace

void CMp4VOPHeader::Clear() {
  static_cast<Mpeg4VOPHeaderInfo&>(*this) = {};
  m_llVopTime = 0;
  CreateResynkMarker();
}

bool CMp4VOPHeader::Read(std::span<const BYTE> unit, LONGLONG llSampleTime,
                         const Mpeg4VOLHeaderInfo& layer) {
  if (!layer.bComplete) return false;

  m_llVopSampleTime = llSampleTime;
  CBitReader bits = AfterStartCode(unit);
  vop_coding_type = static_cast<Mp4VopType>(bits.ReadBits(2));
  if (!ReadTime(bits, layer)) return false;
  AdvanceStreamTime(layer);

  vop_coded = bits.ReadFlag();
  if (!vop_coded) return true;

  if (!ReadPredictionIds(bits, layer)) return false;
  ReadCodingModes(bits, layer);
  if (!ReadShape(bits, layer)) return false;

  const bool bHasTexture = layer.video_object_layer_shape != Mp4Shape::kBinaryOnly;
  if (bHasTexture) {
    ReadEstimates(bits, layer);
    ReadScanModes(bits, layer);
  }
  if (!SkipSpriteWarping(bits, layer)) return false;
  if (bHasTexture && !ReadQuantAndMotion(bits, layer)) return false;

  CreateResynkMarker();
  return true;
}

bool CMp4VOPHeader::ReadTime(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  modulo_time_base = ReadUnary(bits);
  return bits.ReadFlag() && ReadMarked(bits, layer.GetTimeIncrementBits(), vop_time_increment);
}

// 6.3.5: a VOP counts its seconds from the reference VOP before it in display order, which for a
// B-VOP is the last but one in the stream.
void CMp4VOPHeader::AdvanceStreamTime(const Mpeg4VOLHeaderInfo& layer) {
  const WORD wResolution = layer.vop_time_increment_resolution;
  if (wResolution == 0) {
    m_llVopTime = kNoTime;
    return;
  }

  const bool bReference = vop_coding_type != Mp4VopType::kB || layer.scalability;
  const Reference base = bReference ? m_latest : m_previous;
  Reference vop{base.dwSeconds + modulo_time_base};
  vop.llTime = LONGLONG{vop.dwSeconds} * kUnitsPerSecond +
               LONGLONG{vop_time_increment} * kUnitsPerSecond / wResolution;

  // An earlier time means that the increment has wrapped without a word of the new second.
  if (vop.llTime < base.llTime) {
    ++vop.dwSeconds;
    vop.llTime += kUnitsPerSecond;
  }

  if (bReference) {
    m_previous = m_latest;
    m_latest = vop;
  }
  m_llVopTime = vop.llTime;
}

// Time codes start again at midnight and where streams were joined; our count goes on.
void CMp4VOPHeader::OnTimeCode(DWORD dwTimeCode) {
  if (!m_timeCodeOffset || dwTimeCode + *m_timeCodeOffset < m_latest.dwSeconds) {
    m_timeCodeOffset = LONGLONG{m_latest.dwSeconds} - dwTimeCode;
  }
  m_latest.dwSeconds = static_cast<DWORD>(dwTimeCode + *m_timeCodeOffset);
}

bool CMp4VOPHeader::ReadPredictionIds(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  if (!layer.newpred_enable) return true;

  const DWORD dwIdBits = std::min<DWORD>(layer.GetTimeIncrementBits() + 3, 15);
  vop_id = bits.ReadBits(dwIdBits);
  vop_id_for_prediction_indication = bits.ReadFlag();
  if (vop_id_for_prediction_indication) vop_id_for_prediction = bits.ReadBits(dwIdBits);
  return bits.ReadFlag();
}

void CMp4VOPHeader::ReadCodingModes(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  const Mp4Shape shape = layer.video_object_layer_shape;
  const bool bPredicted = vop_coding_type == Mp4VopType::kP;
  const bool bGlobalMotion =
      vop_coding_type == Mp4VopType::kS && layer.sprite_enable == Mp4Sprite::kGlobalMotion;

  if (shape != Mp4Shape::kBinaryOnly && (bPredicted || bGlobalMotion)) {
    vop_rounding_type = bits.ReadFlag();
  }
  if (layer.reduced_resolution_vop_enable && shape == Mp4Shape::kRectangular &&
      (bPredicted || vop_coding_type == Mp4VopType::kI)) {
    vop_reduced_resolution = bits.ReadFlag();
  }
}

bool CMp4VOPHeader::ReadShape(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  if (layer.video_object_layer_shape == Mp4Shape::kRectangular) return true;

  const bool bIsTheSprite =
      vop_coding_type == Mp4VopType::kI && layer.sprite_enable == Mp4Sprite::kStatic;
  if (!bIsTheSprite && !(ReadMarked(bits, 13, vop_width) && ReadMarked(bits, 13, vop_height) &&
                         ReadMarked(bits, 13, vop_horizontal_mc_spatial_ref) &&
                         ReadMarked(bits, 13, vop_vertical_mc_spatial_ref))) {
    return false;
  }
  change_conv_ratio_disable = bits.ReadFlag();
  vop_constant_alpha = bits.ReadFlag();
  if (vop_constant_alpha) vop_constant_alpha_value = bits.ReadBits(8);
  return true;
}

void CMp4VOPHeader::ReadEstimates(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  for (const E::Index estimate : GetEstimates(vop_coding_type, layer.sprite_enable)) {
    if (layer.estimates[estimate]) dcecs[estimate] = bits.ReadBits(estimate == E::kVlcBits ? 4 : 8);
  }
}

void CMp4VOPHeader::ReadScanModes(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  intra_dc_vlc_thr = bits.ReadBits(3);
  if (layer.interlaced) {
    top_field_first = bits.ReadFlag();
    alternate_vertical_scan_flag = bits.ReadFlag();
  }
}

bool CMp4VOPHeader::SkipSpriteWarping(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) const {
  // A layer without sprites has neither points nor a change of brightness.
  if (vop_coding_type != Mp4VopType::kS) return true;

  for (int i = 0; i < layer.no_of_sprite_warping_points; ++i) {
    if (!SkipWarpingCode(bits) || !SkipWarpingCode(bits)) return false;
  }
  if (layer.sprite_brightness_change) SkipBrightnessChange(bits);
  return true;
}

bool CMp4VOPHeader::ReadQuantAndMotion(CBitReader& bits, const Mpeg4VOLHeaderInfo& layer) {
  const Mp4Shape shape = layer.video_object_layer_shape;
  const bool bIntra = vop_coding_type == Mp4VopType::kI;

  vop_quant = bits.ReadBits(layer.quant_precision);
  for (std::size_t i = 0; i < layer.aux_comp_count; ++i) vop_alpha_quant[i] = bits.ReadBits(6);
  if (!bIntra) vop_fcode_forward = bits.ReadBits(3);
  if (vop_coding_type == Mp4VopType::kB) vop_fcode_backward = bits.ReadBits(3);
  if (layer.scalability) return false;

  if (shape != Mp4Shape::kRectangular && !bIntra) vop_shape_coding_type = bits.ReadFlag();
  return true;
}

// 6.3.5.2: zeros and a one, the longer the further the motion vectors reach, and at least 18 bits
// where they point both ways. The f-codes that a VOP does not have are 0.
void CMp4VOPHeader::CreateResynkMarker() {
  const BYTE leastFCode = vop_fcode_backward > 0 ? 2 : 1;
  const DWORD dwLength = 16 + std::max({vop_fcode_forward, vop_fcode_backward, leastFCode});
  m_dwMarkerValue = DWORD{1} << (32 - dwLength);
  m_dwMarkerMask = ~(m_dwMarkerValue - 1);
}

LONGLONG CMp4VOPHeader::GetTime(QelTimeSource timeSource) {
  if (timeSource == QelTimeSource::kFromSamples || m_llVopTime == kNoTime) return m_llVopSampleTime;
  return timeSource == QelTimeSource::kFromStream ? AnchorTime(m_llVopSampleTime, m_llVopTime)
                                                  : SmoothTime(m_llVopSampleTime, m_llVopTime);
}

}  // namespace Qelcaster::Parsers
