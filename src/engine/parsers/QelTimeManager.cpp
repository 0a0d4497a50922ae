#include "engine/parsers/QelTimeManager.h"

#include <algorithm>
#include <utility>

namespace Qelcaster {
namespace {

// A step of the stream's clock this large is a break in the stream.
constexpr LONGLONG kDiscontinuity = 300 * kUnitsPerMillisecond;

LONGLONG ChooseStep(LONGLONG llSampleStep, LONGLONG llStreamStep) {
  if (llStreamStep == 0) return llSampleStep;
  if (llSampleStep == 0) return llStreamStep;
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
  } else if (llStreamStep <= -kDiscontinuity || llStreamStep >= kDiscontinuity) {
    Synchronise(llSampleTime, llStreamTime);
  } else {
    m_llOutputTime = WrappingAdd(m_llOutputTime, ChooseStep(llSampleStep, llStreamStep));
  }
  return m_llOutputTime;
}

}  // namespace Qelcaster
