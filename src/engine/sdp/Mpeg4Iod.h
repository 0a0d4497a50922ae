#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/QelStreamDescr.h"

namespace Qelcaster::QelIsmaTools {

// The fields of the initial object descriptor that depend on the session.
struct IOD_struct {
  BYTE sceneProfileLevelIndication = 1;
  std::vector<BYTE> objectDescriptorAccessUnit;
};

// Builds the initial object descriptor (ISO/IEC 14496-1) of a session with one video and one audio
// stream at most. The streams get fixed descriptors, whatever their codecs: receivers take the
// real parameters from the media descriptions.
class CMpeg4Iod : private IOD_struct {
 public:
  // The first video stream and the first audio stream count.
  void AddStreamDescr(const QelStreamDescr& stream);
  void Clear();

  // The ISMA version that the streams call for, or 0 for none.
  int GetVersion() const;
  // The descriptor in Base64; empty when memory has run out.
  std::string Create();

 private:
  void FillIOD();

  std::optional<QelStreamDescr> m_video;
  std::optional<QelStreamDescr> m_audio;
};

}  // namespace Qelcaster::QelIsmaTools
