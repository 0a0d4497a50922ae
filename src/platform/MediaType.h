#pragma once

#include <windows.h>

#include <strmif.h>

#include <span>

// An AM_MEDIA_TYPE that owns its format block. Constructing, copying and SetFormat throw
// std::bad_alloc when memory runs out.
class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType() : AM_MEDIA_TYPE{} {}
  CMediaType(const GUID& major, const GUID& sub);
  explicit CMediaType(const AM_MEDIA_TYPE& type);
  CMediaType(const CMediaType& other) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(other)) {}
  CMediaType(CMediaType&& other) noexcept : AM_MEDIA_TYPE(other.Detach()) {}
  ~CMediaType();
  CMediaType& operator=(CMediaType other) noexcept;

  // Takes over a type that a COM method has allocated, as IMediaSample::GetMediaType does.
  static CMediaType Adopt(AM_MEDIA_TYPE* pType);

  std::span<const BYTE> Format() const { return {pbFormat, pbFormat ? cbFormat : 0}; }
  void SetFormat(const GUID& formatType, std::span<const BYTE> block);

  // Gives the type and its format block to the caller of a COM method.
  [[nodiscard]] AM_MEDIA_TYPE Detach();
};

// The subtype that stands for a FOURCC or a wave-format tag.
constexpr GUID MakeSubtype(DWORD dwCode) {
  return {dwCode, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

constexpr GUID MakeSubtype(const char (&szFourCc)[5]) {
  return MakeSubtype(szFourCc[0] | szFourCc[1] << 8 | szFourCc[2] << 16 | szFourCc[3] << 24);
}
