#pragma once

#include <windows.h>

#include <span>

// The headers of MPEG-1 and MPEG-2 video, under the names of ISO/IEC 13818-2, 6.2.2 and 6.2.3.
// Each is read from its start code on. A wrong code or a marker bit of 0 fails the read.
namespace Qelcaster::Parsers {

// Table 6-1
constexpr DWORD kMpvPictureStartCode = 0x100;
constexpr DWORD kMpvFirstSliceStartCode = 0x101;
constexpr DWORD kMpvLastSliceStartCode = 0x1AF;
constexpr DWORD kMpvSequenceHeaderCode = 0x1B3;
constexpr DWORD kMpvExtensionStartCode = 0x1B5;
constexpr DWORD kMpvGroupStartCode = 0x1B8;

// Table 6-12
enum class MpvPictureType : DWORD { kNone = 0, kI = 1, kP = 2, kB = 3, kD = 4 };

// Without the quantiser matrices.
struct MpvSeqHeader {
  DWORD sequence_header_code = 0;
  WORD horizontal_size_value = 0;
  WORD vertical_size_value = 0;
  BYTE aspect_ratio_information = 0;
  BYTE frame_rate_code = 0;
  DWORD bit_rate_value = 0;
  bool marker_bit = false;
  WORD vbv_buffer_size_value = 0;
  bool constrained_parameters_flag = false;
};

class CMpvSeqHeader : public MpvSeqHeader {
 public:
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }
};

struct MpvGopHeader {
  DWORD group_start_code = 0;
  DWORD time_code = 0;
  bool closed_gop = false;
  bool broken_link = false;
};

class CMpvGopHeader : public MpvGopHeader {
 public:
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }
};

struct MpvPictureHeader {
  DWORD picture_start_code = 0;
  WORD temporal_reference = 0;
  MpvPictureType picture_coding_type = MpvPictureType::kNone;
  WORD vbv_delay = 0;
  bool full_pel_forward_vector = false;
  BYTE forward_f_code = 0;
  bool full_pel_backward_vector = false;
  BYTE backward_f_code = 0;
  bool extra_bit_picture = true;
  BYTE extra_information_picture = 0;  // The last one.
};

class CMpvPicHeader : public MpvPictureHeader {
 public:
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }
};

}  // namespace Qelcaster::Parsers
