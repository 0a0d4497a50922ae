#pragma once

#include <windows.h>

#include <dshow.h>

#include <vector>

#include "examples/Clip.h"

namespace Example {

// The media type under which Qelcaster accepts a clip. It points into its own format block.
class ClipMediaType : public AM_MEDIA_TYPE {
 public:
  // Throws for a codec that Qelcaster does not stream.
  explicit ClipMediaType(const Clip& clip);
  ClipMediaType(const ClipMediaType&) = delete;
  ClipMediaType& operator=(const ClipMediaType&) = delete;

 private:
  void SetFormat(const GUID& type, const void* pHeader, std::size_t headerSize,
                 const std::vector<BYTE>& config);

  std::vector<BYTE> m_format;
};

}  // namespace Example
