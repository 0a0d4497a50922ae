#include "platform/MediaType.h"

#include <algorithm>
#include <new>
#include <utility>

CMediaType::CMediaType(const GUID& major, const GUID& sub) : CMediaType() {
  majortype = major;
  subtype = sub;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& type) : CMediaType(type.majortype, type.subtype) {
  bFixedSizeSamples = type.bFixedSizeSamples;
  bTemporalCompression = type.bTemporalCompression;
  lSampleSize = type.lSampleSize;
  SetFormat(type.formattype, {type.pbFormat, type.pbFormat ? type.cbFormat : 0});
  pUnk = type.pUnk;
  if (pUnk) pUnk->AddRef();
}

CMediaType::~CMediaType() {
  CoTaskMemFree(pbFormat);
  if (pUnk) pUnk->Release();
}

CMediaType& CMediaType::operator=(CMediaType other) noexcept {
  std::swap<AM_MEDIA_TYPE>(*this, other);
  return *this;
}

CMediaType CMediaType::Adopt(AM_MEDIA_TYPE* pType) {
  CMediaType type;
  if (pType) static_cast<AM_MEDIA_TYPE&>(type) = *pType;
  CoTaskMemFree(pType);
  return type;
}

void CMediaType::SetFormat(const GUID& formatType, std::span<const BYTE> block) {
  BYTE* pCopy = nullptr;
  if (!block.empty()) {
    pCopy = static_cast<BYTE*>(CoTaskMemAlloc(block.size()));
    if (!pCopy) throw std::bad_alloc();
    std::ranges::copy(block, pCopy);
  }
  CoTaskMemFree(std::exchange(pbFormat, pCopy));
  cbFormat = static_cast<ULONG>(block.size());
  formattype = formatType;
}

AM_MEDIA_TYPE CMediaType::Detach() { return std::exchange<AM_MEDIA_TYPE>(*this, {}); }
