#pragma once

#include <windows.h>

#include "engine/core/QelTime.h"

namespace Qelcaster {

// Gives a picture its presentation time. There are two clocks to go by: the time of the sample
// in which the picture began, and the time that the stream's own syntax gives it. The first
// picture that has a sample time fixes the offset between them; until then the stream's time is
// used as it is.
class CQelTimeManager {
 public:
  void Reset() { *this = {}; }

  // Sample time minus stream time; kNoTime until it has been fixed.
  LONGLONG GetTimeOffset() const { return m_llOffset; }

  // The stream time, moved onto the samples' clock.
  LONGLONG AnchorTime(LONGLONG llSampleTime, LONGLONG llStreamTime);

  // Follows the stream's steps, held in check by the samples'. Call it once for each picture.
  LONGLONG SmoothTime(LONGLONG llSampleTime, LONGLONG llStreamTime);

 private:
  bool IsSynchronised() const { return m_llOffset != kNoTime; }
  void Synchronise(LONGLONG llSampleTime, LONGLONG llStreamTime);

  LONGLONG m_llOffset = kNoTime;

  // Those of the last picture. The predicted time is the stream time plus the offset.
  LONGLONG m_llSampleTime = 0;
  LONGLONG m_llPredictedTime = 0;
  LONGLONG m_llOutputTime = 0;
};

}  // namespace Qelcaster
