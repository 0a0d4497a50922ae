#include "engine/parsers/QelTimeManager.h"

#include <algorithm>
#include <utility>

namespace Qelcaster {
namespace {

// A step of the stream's clock, or a gap between the two clocks, this large is a break.
bool IsDiscontinuity(LONGLONG llDifference) {
  constexpr LONGLONG kLimit = 300 * kUnitsPerMillisecond;
  return llDifference <= -kLimit || llDifference >= kLimit;
}

LONGLONG ChooseStep(LONGLONG llSampleStep, LONGLONG llStreamStep) {
  if (llStreamStep == 0) return llSampleStep;
  if (llSampleStep < 0 && llStreamStep < 0) return std::max(llSampleStep, llStreamStep);

  // A sample step of less than half the stream's says more about delivery than about the picture.
  const bool bSampleStepTooSmall = llSampleStep > 0 && llSampleStep < (llStreamStep + 1) / 2;
  return bSampleStepTooSmall ? llStreamStep : std::min(llSampleStep, llStreamStep);
}

}  // namespace

void CQelTimeManager::Synchronise(LONGLONG llSampleTime, LONGLONG llStreamTime) {
  m_llOffset = WrappingSubtract(llSampleTime, llStreamTime);
  m_llSampleTime = m_llPredictedTime = m_llOutputTime = llSampleTime;
}

LONGLONG CQelTimeManager::AnchorTime(LONGLONG llSampleTime, LONGLONG llStreamTime) {
  if (!IsSynchronised()) {
    if (llSampleTime == kNoTime) return llStreamTime;
    Synchronise(llSampleTime, llStreamTime);
  }
  return WrappingAdd(llStreamTime, m_llOffset);
}

LONGLONG CQelTimeManager::SmoothTime(LONGLONG llSampleTime, LONGLONG llStreamTime) {
  const LONGLONG llPredicted = AnchorTime(llSampleTime, llStreamTime);
  if (llSampleTime == kNoTime) llSampleTime = llPredicted;

  const LONGLONG llSampleStep =
      WrappingSubtract(llSampleTime, std::exchange(m_llSampleTime, llSampleTime));
  const LONGLONG llStreamStep =
      WrappingSubtract(llPredicted, std::exchange(m_llPredictedTime, llPredicted));

  // Some sources write 0 for a time that they do not know.
  if (llSampleTime == 0 || !IsSynchronised()) {
    m_llOutputTime = llPredicted;
  } else if (llPredicted == 0) {
    m_llOutputTime = llSampleTime;
  } else if (IsDiscontinuity(llStreamStep) ||
             (llSampleStep != 0 && IsDiscontinuity(WrappingSubtract(llSampleTime, llPredicted)))) {
    Synchronise(llSampleTime, llStreamTime);
  } else if (llSampleStep == 0) {
    // The picture shares its sample with the one before, so that time says nothing about it.
    m_llOutputTime = WrappingAdd(m_llOutputTime, llStreamStep);
  } else {
    // Always taking the shorter step would lose time wherever the samples' times are rounded or
    // jitter, so the output is kept between the two clocks.
    const auto [llEarlier, llLater] = std::minmax(llSampleTime, llPredicted);
    m_llOutputTime = std::clamp(WrappingAdd(m_llOutputTime, ChooseStep(llSampleStep, llStreamStep)),
                                llEarlier, llLater);
  }
  return m_llOutputTime;
}

}  // namespace Qelcaster
