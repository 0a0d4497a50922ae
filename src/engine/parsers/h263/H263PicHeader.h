#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "engine/core/QelRenderConfig.h"
#include "engine/parsers/BitReader.h"
#include "engine/parsers/QelTimeManager.h"

namespace Qelcaster::Parsers {

// A plain PTYPE has only the first two.
enum class H263PictureType { kNone = -1, kI = 0, kP, kImprovedPB, kB, kEI, kEP };

// The picture layer of ITU-T H.263, 5.1, up to the extended temporal reference.
struct H263PictureHeader {
  BYTE TR = 0;

  // PTYPE
  bool split_screen = false;
  bool document_camera = false;
  bool freeze_release = false;
  BYTE source_format = 0;
  bool picture_coding_type = false;
  bool unrestricted_motion_vector = false;
  bool arithmetic_coding = false;
  bool advanced_prediction = false;
  bool pb_frames = false;

  // PLUSPTYPE
  BYTE UFEP = 0;
  struct {
    BYTE source_format;
    bool custom_pcf, UMV, SAC, AP, AIC, DF, SS, RPS, ISD, AIV, MQ;
  } OPPTYPE = {};
  struct {
    BYTE picture_type_code;
    bool RPR, RRU, rounding_type;
  } MPPTYPE = {};
  bool CPM = false;
  BYTE PSBI = 0;

  // CPFMT and EPAR
  BYTE pixel_aspect_ratio_code = 0;
  WORD picture_width_indication = 0;
  WORD picture_height_indication = 0;
  BYTE epar_width = 0;
  BYTE epar_height = 0;

  // CPCFC and ETR
  bool clock_conversion_code = false;
  BYTE clock_divisor = 0;
  BYTE ETR = 0;

  H263PictureType pictureType = H263PictureType::kNone;
  LONGLONG llStreamTime = 0;
  LONGLONG llSampleTime = 0;
  LONGLONG llClockValue = 30'000;
  LONGLONG llClockFactor = 1001;
};

// Reads picture headers, and follows their temporal references to give each picture its time.
class CH263PicHeader : public CQelTimeManager, public H263PictureHeader {
 public:
  // From the picture start code on. False when a fixed bit is wrong or the format is forbidden.
  bool Read(std::span<const BYTE> picture, LONGLONG llTime);
  // Clears the record. What carries over from picture to picture stays until Reset.
  void Clear() { static_cast<H263PictureHeader&>(*this) = {}; }
  void Reset();

  LONGLONG GetTime(QelTimeSource timeSource);

 private:
  void ReadPlainType(CBitReader& bits);
  bool ReadPlusType(CBitReader& bits);
  bool ReadOptionalType(CBitReader& bits);
  bool ReadCustomFormat(CBitReader& bits);
  void ReadCustomClock(CBitReader& bits);
  void AdvanceStreamTime();

  // Periods and times here count ticks of the 1.8 MHz clock that every picture clock divides.
  // A custom period stays in force through the pictures that do not repeat it.
  std::optional<DWORD> m_customPeriod;
  // Of the last picture that was not a B picture.
  std::optional<DWORD> m_lastReference;
  LONGLONG m_llLastTicks = 0;
};

}  // namespace Qelcaster::Parsers
