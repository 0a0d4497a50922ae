/*
 * Parses the header of an MPEG-4 video object layer, which tells how the headers of its VOPs are
 * laid out. Read passes one bit reader through the steps in stream order; no field has a fixed
 * position, so a step that took a bit too many or too few would shift all that follow. Earlier
 * fields steer later ones: the version, the shape and the count of auxiliary components decide
 * which bits are present. After a failure the record stays partly filled, with bComplete unset if
 * it was cleared before.
 */
#include "engine/parsers/mpeg4/Mp4VOLHeader.h"

#include "engine/parsers/mpeg4/CodeTables.h"

namespace Qelcaster::Parsers {
namespace {

// The one value of aspect_ratio_info that is followed by a width and height of its own.
constexpr BYTE kExtendedAspectRatio = 15;
constexpr BYTE kDefaultQuantPrecision = 5;
constexpr BYTE kDefaultBitsPerPixel = 8;
// The video_object_layer_shape_extension that gives a grayscale shape its alpha plane alone, as
// every grayscale shape of version 1 has.
constexpr BYTE kAlphaOnly = 0;

// A value of 0 ends the list early.
void SkipQuantMatrix(CBitReader& bits) {
  constexpr int kMatrixSize = 64;
  for (int i = 0; i < kMatrixSize; ++i) {
    // The list has no length field, so each value must be looked at to find where the next field
    // begins.
    if (bits.ReadBits(8) == 0) return;
  }
}

}  // namespace

DWORD Mpeg4VOLHeaderInfo::GetTimeIncrementBits() const {
  // Enough bits for the largest increment, which is the resolution less 1: a resolution of 25
  // needs 5 bits for 24, and one of 30000 needs 15. Resolutions of 0 and 1 are kept apart, as
  // BitLength would give 32 for 0 - 1 and 0 for 1 - 1, while the field has at least one bit.
  return vop_time_increment_resolution > 1 ? BitLength(vop_time_increment_resolution - 1) : 1;
}

bool CMp4VOLHeader::Read(std::span<const BYTE> unit) {
  CBitReader bits = AfterStartCode(unit);
  ReadIdentity(bits);
  if (!ReadControlParameters(bits)) return false;
  if (!ReadShape(bits) || !ReadTiming(bits)) return false;

  // A layer of shape alone has no picture size, sprite or texture fields. It succeeds here but
  // leaves bComplete unset, and CMp4VOPHeader::Read refuses a layer without it.
  if (video_object_layer_shape == Mp4Shape::kBinaryOnly) {
    resync_marker_disable = bits.ReadFlag();
    return true;
  }

  if (!ReadPictureFormat(bits) || !ReadSprite(bits)) return false;
  ReadTextureCoding(bits);
  if (!ReadComplexityEstimation(bits)) return false;
  ReadErrorResilience(bits);
  scalability = bits.ReadFlag();
  // Set last, so that a layer refused by an earlier step is not taken for a complete one.
  bComplete = true;
  return true;
}

void CMp4VOLHeader::ReadIdentity(CBitReader& bits) {
  random_accessible_vol = bits.ReadFlag();
  video_object_type_indication = bits.ReadBits(8);
  is_object_layer_identifier = bits.ReadFlag();
  // Without an identifier the version keeps its default of 1, and IsVersion1 then leaves out the
  // fields of version 2 in the later steps.
  if (is_object_layer_identifier) {
    video_object_layer_verid = bits.ReadBits(4);
    video_object_layer_priority = bits.ReadBits(3);
  }
  aspect_ratio_info = bits.ReadBits(4);
  if (aspect_ratio_info == kExtendedAspectRatio) {
    par_width = bits.ReadBits(8);
    par_height = bits.ReadBits(8);
  }
}

bool CMp4VOLHeader::ReadControlParameters(CBitReader& bits) {
  vol_control_parameters = bits.ReadFlag();
  if (!vol_control_parameters) return true;

  chroma_format = bits.ReadBits(2);
  low_delay = bits.ReadFlag();
  vbv_parameters = bits.ReadFlag();
  if (!vbv_parameters) return true;

  // The 30-bit and 18-bit values are split into halves with marker bits between them; || stops at
  // the first marker that is 0.
  if (!ReadMarked(bits, 15, first_half_bit_rate) || !ReadMarked(bits, 15, latter_half_bit_rate) ||
      !ReadMarked(bits, 15, first_half_vbv_buffer_size)) {
    return false;
  }
  // No marker follows these 3 bits; the next field begins at once.
  latter_half_vbv_buffer_size = bits.ReadBits(3);
  return ReadMarked(bits, 11, first_half_vbv_occupancy) &&
         ReadMarked(bits, 15, latter_half_vbv_occupancy);
}

// A grayscale shape has an alpha plane; the other extensions of version 2 add planes of further
// kinds, which this reader does not count, so their layers are refused rather than misread.
bool CMp4VOLHeader::ReadShape(CBitReader& bits) {
  video_object_layer_shape = static_cast<Mp4Shape>(bits.ReadBits(2));
  if (video_object_layer_shape != Mp4Shape::kGrayscale) return true;

  // Version 1 has no such field, so the extension stays 0 in a cleared record and passes the test
  // below.
  if (!IsVersion1()) video_object_layer_shape_extension = bits.ReadBits(4);
  aux_comp_count = 1;
  return video_object_layer_shape_extension == kAlphaOnly;
}

bool CMp4VOLHeader::ReadTiming(CBitReader& bits) {
  // The first flag is a marker bit too. The resolution must be stored before GetTimeIncrementBits
  // is called below, since it sets the width of the fixed increment.
  if (!bits.ReadFlag() || !ReadMarked(bits, 16, vop_time_increment_resolution)) return false;
  fixed_vop_rate = bits.ReadFlag();
  if (fixed_vop_rate) fixed_vop_time_increment = bits.ReadBits(GetTimeIncrementBits());
  return true;
}

bool CMp4VOLHeader::ReadPictureFormat(CBitReader& bits) {
  // Only a rectangular layer states its size here, as marker, width, marker, height, marker; for
  // other shapes CMp4VOPHeader::ReadShape reads a size from the VOP.
  if (video_object_layer_shape == Mp4Shape::kRectangular &&
      !(bits.ReadFlag() && ReadMarked(bits, 13, video_object_layer_width) &&
        ReadMarked(bits, 13, video_object_layer_height))) {
    return false;
  }
  interlaced = bits.ReadFlag();
  obmc_disable = bits.ReadFlag();
  return true;
}

bool CMp4VOLHeader::ReadSprite(CBitReader& bits) {
  // The single bit of version 1 can only say none or static; global motion, 2, needs the second
  // bit.
  sprite_enable = static_cast<Mp4Sprite>(bits.ReadBits(IsVersion1() ? 1 : 2));
  const bool bStatic = sprite_enable == Mp4Sprite::kStatic;
  if (!bStatic && sprite_enable != Mp4Sprite::kGlobalMotion) return true;

  // Only a static sprite has a size and position; the warping fields below belong to both kinds.
  if (bStatic && !(ReadMarked(bits, 13, sprite_width) && ReadMarked(bits, 13, sprite_height) &&
                   ReadMarked(bits, 13, sprite_left_coordinate) &&
                   ReadMarked(bits, 13, sprite_top_coordinate))) {
    return false;
  }
  no_of_sprite_warping_points = bits.ReadBits(6);
  sprite_warping_accuracy = bits.ReadBits(2);
  sprite_brightness_change = bits.ReadFlag();
  if (bStatic) low_latency_sprite_enable = bits.ReadFlag();
  return true;
}

void CMp4VOLHeader::ReadTextureCoding(CBitReader& bits) {
  if (!IsVersion1() && video_object_layer_shape != Mp4Shape::kRectangular) {
    sadct_disable = bits.ReadFlag();
  }
  not_8_bit = bits.ReadFlag();
  // Without not_8_bit neither field is in the stream, and the defaults stand in. CMp4VOPHeader
  // uses quant_precision as the width of vop_quant, so it must not stay 0.
  quant_precision = not_8_bit ? bits.ReadBits(4) : kDefaultQuantPrecision;
  bits_per_pixel = not_8_bit ? bits.ReadBits(4) : kDefaultBitsPerPixel;
  if (video_object_layer_shape == Mp4Shape::kGrayscale) {
    no_gray_quant_update = bits.ReadFlag();
    composition_method = bits.ReadFlag();
    linear_composition = bits.ReadFlag();
  }

  quant_type = bits.ReadFlag();
  // The matrices are not kept, but their bits have to be passed to reach quarter_sample.
  if (quant_type) ReadQuantMatrices(bits);
  if (!IsVersion1()) quarter_sample = bits.ReadFlag();
}

// Those of the texture, then those of each auxiliary component.
void CMp4VOLHeader::ReadQuantMatrices(CBitReader& bits) {
  const auto readMatrix = [&bits](bool& bLoad) {
    bLoad = bits.ReadFlag();
    if (bLoad) SkipQuantMatrix(bits);
  };
  readMatrix(load_intra_quant_mat);
  readMatrix(load_nonintra_quant_mat);
  // ReadShape has set the count, to 1 for a grayscale shape; other shapes leave it at 0 and have
  // no such matrices.
  for (std::size_t i = 0; i < aux_comp_count; ++i) {
    readMatrix(load_intra_quant_mat_grayscale[i]);
    readMatrix(load_nonintra_quant_mat_grayscale[i]);
  }
}

bool CMp4VOLHeader::ReadComplexityEstimation(CBitReader& bits) {
  complexity_estimation_disable = bits.ReadFlag();
  if (complexity_estimation_disable) return true;

  estimation_method = bits.ReadBits(2);
  // The operands of && run from left to right, which is the order of the stream, and the first
  // failure ends the reading. The two bare flags are marker bits, one after texture set 1 and one
  // after motion compensation.
  return estimation_method == 0 &&
         ReadEstimateGroup(bits, shape_complexity_estimation_disable, Mp4Estimate::kOpaque,
                           Mp4Estimate::kUpsampling) &&
         ReadEstimateGroup(bits, texture_complexity_estimation_set_1_disable,
                           Mp4Estimate::kIntraBlocks, Mp4Estimate::kNotCodedBlocks) &&
         bits.ReadFlag() &&
         ReadEstimateGroup(bits, texture_complexity_estimation_set_2_disable,
                           Mp4Estimate::kDctCoefs, Mp4Estimate::kVlcBits) &&
         ReadEstimateGroup(bits, motion_compensation_complexity_disable, Mp4Estimate::kApm,
                           Mp4Estimate::kHalfpel4) &&
         bits.ReadFlag();
}

// A group that is not disabled must ask for at least one of its estimates.
bool CMp4VOLHeader::ReadEstimateGroup(CBitReader& bits, bool& bDisable, Mp4Estimate::Index first,
                                      Mp4Estimate::Index last) {
  bDisable = bits.ReadFlag();
  if (bDisable) return true;

  bool bAny = false;
  // This relies on Mp4Estimate::Index listing each group without gaps and in stream order: kApm to
  // kHalfpel4 reads six flags. ReadEstimates later uses the same flags to tell which estimates a
  // VOP carries.
  for (int i = first; i <= last; ++i) {
    estimates[i] = bits.ReadFlag();
    bAny |= estimates[i];
  }
  return bAny;
}

void CMp4VOLHeader::ReadErrorResilience(CBitReader& bits) {
  resync_marker_disable = bits.ReadFlag();
  data_partitioned = bits.ReadFlag();
  // Reversible codes are an option of data partitioning alone, so the flag is absent without it.
  if (data_partitioned) reversible_vlc = bits.ReadFlag();
  if (IsVersion1()) return;

  // newpred_enable makes CMp4VOPHeader read prediction ids, and reduced_resolution_vop_enable lets
  // it read one more flag in some VOPs; for version 1 both stay false.
  newpred_enable = bits.ReadFlag();
  if (newpred_enable) {
    requested_upstream_message_type = bits.ReadBits(2);
    newpred_segment_type = bits.ReadFlag();
  }
  reduced_resolution_vop_enable = bits.ReadFlag();
}

}  // namespace Qelcaster::Parsers
