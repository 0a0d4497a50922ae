/*
 * Builds the media types, with their format blocks, that the filter tests offer to the pins. The
 * specific helpers fill in a block and pass it to WithFormat, which attaches it under the given
 * format type. Configuration bytes go right after the fixed fields, where the filter looks for
 * them.
 */
#pragma once

#include <windows.h>

#include <dshow.h>
#include <dvdmedia.h>

#include <optional>

#include "platform/MediaType.h"
#include "support/Bytes.h"

inline CMediaType WithFormat(CMediaType type, const GUID& formatType, const Support::Bytes& block) {
  type.SetFormat(formatType, block);
  return type;
}

inline CMediaType StreamType(const GUID& subtype) { return {MEDIATYPE_Stream, subtype}; }

inline CMediaType VideoType(const GUID& subtype, const Support::Bytes& config = {}) {
  // A VIDEOINFOHEADER is 88 bytes long. Its fields stay zero, and the configuration begins at byte
  // 88.
  return WithFormat({MEDIATYPE_Video, subtype}, FORMAT_VideoInfo,
                    Support::Join({Support::Bytes(88), config}));
}

// MPEG2VIDEOINFO, whose sequence header follows its fields at byte 132.
inline CMediaType Mpeg2VideoType(const GUID& subtype, const Support::Bytes& header,
                                 std::optional<DWORD> declaredLength = {}, DWORD dwFlags = 0) {
  MPEG2VIDEOINFO info = {};
  // A test can declare a length that differs from the real one, to see whether it is believed.
  info.cbSequenceHeader = declaredLength.value_or(header.size());
  info.dwFlags = dwFlags;
  Support::Bytes fields = Support::BytesOf(info);
  // The structure ends with a first element of the sequence header. Cutting it off lets the real
  // header start at byte 132.
  fields.resize(132);
  return WithFormat({MEDIATYPE_Video, subtype}, FORMAT_MPEG2Video, Support::Join({fields, header}));
}

// Stereo at 48 kHz, by default with the configuration that says so for AAC-LC.
inline CMediaType AudioType(const GUID& subtype, WORD wFormatTag = 0,
                            const Support::Bytes& config = {0x11, 0x90}) {
  // The default configuration reads in bits as 00010 0011 0010: object type 2 (AAC-LC), frequency
  // index 3 (48 kHz), 2 channels. It agrees with the fields set here.
  WAVEFORMATEX wave = {};
  wave.wFormatTag = wFormatTag;
  wave.nChannels = 2;
  wave.nSamplesPerSec = 48'000;
  wave.cbSize = 0xFFFF;  // Not to be believed.
  return WithFormat({MEDIATYPE_Audio, subtype}, FORMAT_WaveFormatEx,
                    Support::Join({Support::BytesOf(wave), config}));
}

inline CMediaType AacType() { return AudioType(MakeSubtype(0x00FF)); }
