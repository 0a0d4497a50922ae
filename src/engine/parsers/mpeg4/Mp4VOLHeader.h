#pragma once

#include <array>

#include "engine/parsers/mpeg4/Mp4Headers.h"

namespace Qelcaster::Parsers {

enum class Mp4Shape : BYTE { kRectangular = 0, kBinary = 1, kBinaryOnly = 2, kGrayscale = 3 };
enum class Mp4Sprite : BYTE { kNone = 0, kStatic = 1, kGlobalMotion = 2 };

// A grayscale shape brings up to three auxiliary planes, the alpha plane first.
constexpr std::size_t kMaxAuxComps = 3;

// The estimates of decoding complexity that a layer can have its VOPs carry, in the order of
// define_vop_complexity_estimation_header.
struct Mp4Estimate {
  enum Index {
    // Shape
    kOpaque,
    kTransparent,
    kIntraCae,
    kInterCae,
    kNoUpdate,
    kUpsampling,
    // Texture, set 1
    kIntraBlocks,
    kInterBlocks,
    kInter4vBlocks,
    kNotCodedBlocks,
    // Texture, set 2
    kDctCoefs,
    kDctLines,
    kVlcSymbols,
    kVlcBits,
    // Motion compensation
    kApm,
    kNpm,
    kInterpolateMcQ,
    kForwBackMcQ,
    kHalfpel2,
    kHalfpel4,
    kCount
  };
};

// video_object_layer up to the scalability flag, without the quantiser matrices.
struct Mpeg4VOLHeaderInfo {
  // The width of vop_time_increment and fixed_vop_time_increment.
  DWORD GetTimeIncrementBits() const;

  bool random_accessible_vol = false;
  BYTE video_object_type_indication = 0;
  bool is_object_layer_identifier = false;
  BYTE video_object_layer_verid = 1;
  BYTE video_object_layer_priority = 0;
  BYTE aspect_ratio_info = 0;
  BYTE par_width = 0;
  BYTE par_height = 0;

  bool vol_control_parameters = false;
  BYTE chroma_format = 0;
  bool low_delay = false;
  bool vbv_parameters = false;
  WORD first_half_bit_rate = 0;
  WORD latter_half_bit_rate = 0;
  WORD first_half_vbv_buffer_size = 0;
  BYTE latter_half_vbv_buffer_size = 0;
  WORD first_half_vbv_occupancy = 0;
  WORD latter_half_vbv_occupancy = 0;

  Mp4Shape video_object_layer_shape = Mp4Shape::kRectangular;
  BYTE video_object_layer_shape_extension = 0;
  BYTE aux_comp_count = 0;  // Of a grayscale shape; 0 for the others.
  WORD vop_time_increment_resolution = 0;
  bool fixed_vop_rate = true;
  WORD fixed_vop_time_increment = 0;
  WORD video_object_layer_width = 0;
  WORD video_object_layer_height = 0;
  bool interlaced = false;
  bool obmc_disable = true;

  Mp4Sprite sprite_enable = Mp4Sprite::kNone;
  WORD sprite_width = 0;
  WORD sprite_height = 0;
  WORD sprite_left_coordinate = 0;
  WORD sprite_top_coordinate = 0;
  BYTE no_of_sprite_warping_points = 0;
  BYTE sprite_warping_accuracy = 0;
  bool sprite_brightness_change = false;
  bool low_latency_sprite_enable = false;

  bool sadct_disable = true;
  bool not_8_bit = false;
  BYTE quant_precision = 0;
  BYTE bits_per_pixel = 0;
  bool no_gray_quant_update = false;
  bool composition_method = false;
  bool linear_composition = false;
  bool quant_type = false;
  bool load_intra_quant_mat = false;
  bool load_nonintra_quant_mat = false;
  std::array<bool, kMaxAuxComps> load_intra_quant_mat_grayscale = {};
  std::array<bool, kMaxAuxComps> load_nonintra_quant_mat_grayscale = {};
  bool quarter_sample = false;

  bool complexity_estimation_disable = true;
  BYTE estimation_method = 0;
  bool shape_complexity_estimation_disable = false;
  bool texture_complexity_estimation_set_1_disable = true;
  bool texture_complexity_estimation_set_2_disable = true;
  bool motion_compensation_complexity_disable = true;
  std::array<bool, Mp4Estimate::kCount> estimates = {};

  bool resync_marker_disable = true;
  bool data_partitioned = false;
  bool reversible_vlc = false;
  bool newpred_enable = false;
  BYTE requested_upstream_message_type = 0;
  bool newpred_segment_type = false;
  bool reduced_resolution_vop_enable = false;
  bool scalability = false;

  // All that a VOP's header depends on has been read.
  bool bComplete = false;
};

// Reads a video object layer's header. A layer that is only a shape is not read to the end.
class CMp4VOLHeader : public Mpeg4VOLHeaderInfo, public CMp4HeaderBase {
 public:
  // False for a marker bit of 0, for a complexity estimation that is not of version 1 and for
  // auxiliary components other than the alpha plane alone.
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }

 private:
  bool IsVersion1() const { return video_object_layer_verid == 1; }

  void ReadIdentity(CBitReader& bits);
  bool ReadControlParameters(CBitReader& bits);
  bool ReadShape(CBitReader& bits);
  bool ReadTiming(CBitReader& bits);
  bool ReadPictureFormat(CBitReader& bits);
  bool ReadSprite(CBitReader& bits);
  void ReadTextureCoding(CBitReader& bits);
  void ReadQuantMatrices(CBitReader& bits);
  bool ReadComplexityEstimation(CBitReader& bits);
  bool ReadEstimateGroup(CBitReader& bits, bool& bDisable, Mp4Estimate::Index first,
                         Mp4Estimate::Index last);
  void ReadErrorResilience(CBitReader& bits);
};

}  // namespace Qelcaster::Parsers
