#pragma once

#include <windows.h>

#include <span>

#include "engine/parsers/BitReader.h"

// The headers of MPEG-4 video, under the names of ISO/IEC 14496-2, 6.2. Each is read from its
// start code on, which is not checked, into a record that the caller has cleared.
namespace Qelcaster::Parsers {

// What the readers share. They do not keep the unit that they read, so its place stays empty.
class CMp4HeaderBase {
 public:
  const BYTE* GetData() const { return m_pData; }
  DWORD GetLength() const { return m_dwLength; }

 protected:
  static CBitReader AfterStartCode(std::span<const BYTE> unit);

  // Reads a field and the marker bit after it, which must be 1.
  template <class Field>
  static bool ReadMarked(CBitReader& bits, DWORD dwCount, Field& field) {
    field = bits.ReadBits(dwCount);
    return bits.ReadFlag();
  }

 private:
  const BYTE* m_pData = nullptr;
  DWORD m_dwLength = 0;
};

struct Mpeg4VOSHeaderInfo {
  BYTE profile_and_level_indication = 255;
};

class CMp4VOSHeader : public Mpeg4VOSHeaderInfo, public CMp4HeaderBase {
 public:
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }
};

struct Mpeg4VOHeader {
  bool is_visual_object_identifier = false;
  BYTE visual_object_verid = 0;
  BYTE visual_object_priority = 0;
  BYTE visual_object_type = 0;
  bool video_signal_type = false;
  BYTE video_format = 0;
  bool video_range = false;
  bool colour_description = false;
  BYTE colour_primaries = 0;
  BYTE transfer_characteristics = 0;
  BYTE matrix_coefficients = 0;
};

class CMp4VOHeader : public Mpeg4VOHeader, public CMp4HeaderBase {
 public:
  // False unless the object is video or a still texture.
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }
};

struct Mpeg4GOVHeaderInfo {
  DWORD time_code = 0;  // In seconds.
  bool closed_gov = false;
  bool broken_link = false;
};

class CMp4GOVHeader : public Mpeg4GOVHeaderInfo, public CMp4HeaderBase {
 public:
  // False when the marker bit is 0.
  bool Read(std::span<const BYTE> unit);
  void Clear() { *this = {}; }
};

}  // namespace Qelcaster::Parsers
