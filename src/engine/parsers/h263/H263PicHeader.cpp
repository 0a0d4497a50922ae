/*
 * Reads an H.263 picture header as far as timing needs it and turns the wrapping temporal
 * reference into a running stream time. Read takes the plain or the extended type fields and then
 * advances the clock, so it has to see each picture once, in stream order. The custom clock, the
 * last reference and its ticks carry over from one picture to the next. A header that fails a
 * check returns before any of these three change.
 */
#include "engine/parsers/h263/H263PicHeader.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kPictureStartCodeBits = 22;

// Source formats, 5.1.3 and 5.1.4.2
constexpr BYTE kForbiddenFormat = 0;
constexpr BYTE kCustomFormat = 6;
constexpr BYTE kExtendedType = 7;

constexpr BYTE kUfepWithOptions = 1;       // 5.1.4.1
constexpr BYTE kExtendedAspectRatio = 15;  // 5.1.5

// 5.1.7
constexpr LONGLONG kTicksPerSecond = 1'800'000;
// The ticks in one step of the temporal reference: 1,800,000 / 60,060 is about 29.97 steps a
// second.
constexpr DWORD kStandardPeriod = 60 * 1001;

}  // namespace

void CH263PicHeader::Reset() { *this = {}; }

bool CH263PicHeader::Read(std::span<const BYTE> picture, LONGLONG llTime) {
  llSampleTime = llTime;
  CBitReader bits(picture);
  bits.SkipBits(kPictureStartCodeBits);
  TR = bits.ReadBits(8);

  if (bits.ReadBits(2) != 0b10) return false;
  split_screen = bits.ReadFlag();
  document_camera = bits.ReadFlag();
  freeze_release = bits.ReadFlag();
  source_format = bits.ReadBits(3);
  if (source_format == kForbiddenFormat) return false;

  if (source_format != kExtendedType) {
    ReadPlainType(bits);
  } else if (!ReadPlusType(bits)) {
    return false;
  }
  AdvanceStreamTime();
  return true;
}

void CH263PicHeader::ReadPlainType(CBitReader& bits) {
  picture_coding_type = bits.ReadFlag();
  unrestricted_motion_vector = bits.ReadFlag();
  arithmetic_coding = bits.ReadFlag();
  advanced_prediction = bits.ReadFlag();
  pb_frames = bits.ReadFlag();
  pictureType = picture_coding_type ? H263PictureType::kP : H263PictureType::kI;
  // Ends a custom clock set by an earlier picture, so the reference wraps at 256 again.
  m_customPeriod.reset();
}

bool CH263PicHeader::ReadPlusType(CBitReader& bits) {
  UFEP = bits.ReadBits(3);
  if (UFEP == kUfepWithOptions && !ReadOptionalType(bits)) return false;

  MPPTYPE.picture_type_code = bits.ReadBits(3);
  MPPTYPE.RPR = bits.ReadFlag();
  MPPTYPE.RRU = bits.ReadFlag();
  MPPTYPE.rounding_type = bits.ReadFlag();
  if (bits.ReadBits(3) != 0b001) return false;
  pictureType = static_cast<H263PictureType>(MPPTYPE.picture_type_code);

  CPM = bits.ReadFlag();
  if (CPM) PSBI = bits.ReadBits(2);

  if (UFEP == kUfepWithOptions) {
    // The fields are read in stream order: the custom format has to be consumed before the clock's
    // bits can be reached.
    if (OPPTYPE.source_format == kCustomFormat && !ReadCustomFormat(bits)) return false;
    m_customPeriod.reset();
    if (OPPTYPE.custom_pcf) ReadCustomClock(bits);
  }
  // Goes by the stored period and not by this picture's options: a picture without options still
  // runs on the custom clock of an earlier one, and then has these two bits as well.
  if (m_customPeriod) ETR = bits.ReadBits(2);
  return true;
}

bool CH263PicHeader::ReadOptionalType(CBitReader& bits) {
  auto& type = OPPTYPE;
  type.source_format = bits.ReadBits(3);
  for (bool* pFlag : {&type.custom_pcf, &type.UMV, &type.SAC, &type.AP, &type.AIC, &type.DF,
                      &type.SS, &type.RPS, &type.ISD, &type.AIV, &type.MQ}) {
    *pFlag = bits.ReadFlag();
  }
  return bits.ReadBits(4) == 0b1000;
}

bool CH263PicHeader::ReadCustomFormat(CBitReader& bits) {
  pixel_aspect_ratio_code = bits.ReadBits(4);
  picture_width_indication = bits.ReadBits(9);
  if (!bits.ReadFlag()) return false;

  picture_height_indication = bits.ReadBits(9);
  if (pixel_aspect_ratio_code == kExtendedAspectRatio) {
    epar_width = bits.ReadBits(8);
    epar_height = bits.ReadBits(8);
  }
  return true;
}

void CH263PicHeader::ReadCustomClock(CBitReader& bits) {
  clock_conversion_code = bits.ReadFlag();
  clock_divisor = bits.ReadBits(7);

  // A divisor of 0 is forbidden, but no reason to lose the picture.
  m_customPeriod = kStandardPeriod;
  if (clock_divisor == 0) return;

  // Code 1 and divisor 60 give 60 * 1001 = 60,060 ticks, which is the standard period; code 0 and
  // divisor 72 give 72,000 ticks, or 25 steps a second.
  llClockFactor = 1000 + clock_conversion_code;
  m_customPeriod = static_cast<DWORD>(clock_divisor * llClockFactor);
  llClockValue = kTicksPerSecond / *m_customPeriod;
}

// The temporal reference wraps. A B picture lies before the last picture of any other type, and
// those lie after it.
void CH263PicHeader::AdvanceStreamTime() {
  const DWORD dwModulus = m_customPeriod ? 1024 : 256;
  const LONGLONG llPeriod = m_customPeriod.value_or(kStandardPeriod);
  const DWORD dwReference = ETR << 8 | TR;
  // The first picture is measured against itself, which makes its step 0.
  const DWORD dwLast = m_lastReference.value_or(dwReference);

  LONGLONG llTicks = 0;
  if (pictureType == H263PictureType::kB) {
    // With the last reference at 10, a B picture at 8 lies 2 steps back. It leaves the last
    // reference and ticks alone, so the next picture is still measured from 10.
    llTicks = WrappingSubtract(m_llLastTicks, (dwLast - dwReference) % dwModulus * llPeriod);
  } else {
    // The unsigned difference stays right across a wrap because both moduli divide 2^32. From 250
    // to 4 at modulus 256 it is 10 steps, or 600,600 standard ticks. A gap of a whole modulus or
    // more cannot be told from a shorter one.
    llTicks = WrappingAdd(m_llLastTicks, (dwReference - dwLast) % dwModulus * llPeriod);
    m_lastReference = dwReference;
    m_llLastTicks = llTicks;
  }
  llStreamTime = Rescale(llTicks, kUnitsPerSecond, kTicksPerSecond);
}

LONGLONG CH263PicHeader::GetTime(QelTimeSource timeSource) {
  return timeSource == QelTimeSource::kFromStream ? AnchorTime(llSampleTime, llStreamTime)
                                                  : llSampleTime;
}

}  // namespace Qelcaster::Parsers
