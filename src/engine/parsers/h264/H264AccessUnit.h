#pragma once

#include <windows.h>

#include <vector>

#include "engine/core/QelRenderConfig.h"
#include "engine/core/SampleDescr.h"
#include "engine/parsers/QelTimeManager.h"
#include "engine/parsers/h264/H264DisplayOrder.h"
#include "engine/parsers/h264/H264SeiPicTiming.h"
#include "engine/parsers/h264/H264SliceHeader.h"

namespace Qelcaster::Parsers {

// The NAL units of one picture, and the times of the pictures as they pass. The bytes lie back to
// back in the parser's work buffer; that can move, so only their lengths are kept here.
class CH264AccessUnit : public CQelTimeManager {
 public:
  explicit CH264AccessUnit(IH264ConfigManager* pConfig) : m_pConfig(pConfig) {}

  void AddNalUnit(NalHeader nal, DWORD dwLength, LONGLONG llTime);
  // Takes out the oldest, given where the access unit begins now. Empty when there is none.
  CSampleDescr GetNalUnit(const BYTE* pBuffer);
  void IncreaseSize(const CSampleDescr& unit) { m_dwSize += unit.dwLength; }

  DWORD GetCount() const { return static_cast<DWORD>(m_units.size() - m_next); }
  DWORD GetSize() const { return m_dwSize; }
  bool IsVclUnitsPresent() const { return m_bVclPresent; }
  // Whether there has been an IDR picture since Clear.
  bool IsIdrPresent() const { return m_bIdrPresent; }

  // False when the slice begins another picture (H.264, 7.4.1.2.4).
  bool IsAccessUnitSlice(NalHeader nal, const SliceHeader& slice) const;
  // For each slice before it is added; the first of a picture moves the display time.
  void UpdateInfo(NalHeader nal, const SliceHeader& slice);
  // Sets and returns the field period by which the next picture moves it.
  LONGLONG UpdateTiming(const PicTiming* pTiming);

  LONGLONG GetTime(QelTimeSource timeSource);

  // Forgets all but the display time.
  void Clear();

 private:
  struct Unit {
    DWORD dwLength;
    LONGLONG llTime;
  };

  void UpdateDisplayOrder(NalHeader nal, const SliceHeader& slice);
  void ClearUnits();

  IH264ConfigManager* const m_pConfig;

  std::vector<Unit> m_units;
  std::size_t m_next = 0;  // The oldest unit that has not been taken out, and where it lies.
  DWORD m_dwNextOffset = 0;
  DWORD m_dwSize = 0;
  bool m_bVclPresent = false;
  bool m_bIdrPresent = false;
  LONGLONG m_llFirstTime = 0;

  NalHeader m_firstNal;
  SliceHeader m_firstSlice = {};

  CH264DisplayOrder m_displayOrder;
  LONGLONG m_llTick = 0;
  LONGLONG m_llDisplayTime = 0;
};

}  // namespace Qelcaster::Parsers
