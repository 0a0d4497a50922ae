#pragma once

#include <windows.h>

#include "engine/parsers/h264/H264SliceHeader.h"

namespace Qelcaster::Parsers {

// Follows the picture order count (H.264, 8.2.1), and lays the runs between its restarts end to
// end. The counts are unsigned, so that a stream which drives them out of range only wraps them.
class CH264DisplayOrder {
 public:
  // Takes the first slice of each picture, in decoding order. Returns by how many field periods
  // that picture is shown after the one before; the step is negative where it is shown earlier.
  LONG Advance(const SeqParameterSet& sps, NalHeader nal, const SliceHeader& slice);

 private:
  // A field picture has the same count in both.
  struct FieldCounts {
    DWORD dwTop;
    DWORD dwBottom;
  };

  FieldCounts CountFromLsb(const SeqParameterSet& sps, NalHeader nal, const SliceHeader& slice);
  FieldCounts CountFromFrameNum(const SeqParameterSet& sps, NalHeader nal,
                                const SliceHeader& slice);
  void Restart();

  // Of the last reference picture.
  DWORD m_dwPrevMsb = 0;
  DWORD m_dwPrevLsb = 0;
  // Of the last picture.
  DWORD m_dwFrameNumOffset = 0;
  DWORD m_dwFrameNum = 0;
  DWORD m_dwPosition = 0;

  // The position that the count 0 has since the last restart, and the largest count since then.
  DWORD m_dwBase = 0;
  LONG m_lLargestCount = 0;
};

}  // namespace Qelcaster::Parsers
