#include "engine/sdp/Mpeg4Iod.h"

#include <initializer_list>
#include <new>
#include <span>

#include "platform/Base64.h"
#include "wintools/BitstreamStorage.h"

// The names of descriptors and fields are those of ISO/IEC 14496-1, 7.2 and 7.3.
namespace Qelcaster::QelIsmaTools {
namespace {

using Bytes = std::vector<BYTE>;

constexpr BYTE kObjectDescrUpdateTag = 0x01;  // A command; commands have tags of their own.
constexpr BYTE kObjectDescrTag = 0x01;
constexpr BYTE kInitialObjectDescrTag = 0x02;
constexpr BYTE kEsDescrTag = 0x03;
constexpr BYTE kDecoderConfigDescrTag = 0x04;
constexpr BYTE kDecSpecificInfoTag = 0x05;
constexpr BYTE kSlConfigDescrTag = 0x06;

constexpr BYTE kUrlFlag = 0x40;
constexpr BYTE kOcrStreamFlag = 0x20;
constexpr BYTE kDefaultProfileLevel = 1;

struct DecoderConfig {
  BYTE objectTypeIndication;
  BYTE streamType;
  DWORD dwBufferSize;
  DWORD dwMaxBitrate = 0;
  DWORD dwAvgBitrate = 0;
};

// A stream that travels in RTP.
struct MediaObject {
  WORD wObjectDescriptorId;
  WORD wEsId;
  BYTE streamPriority;
  std::optional<WORD> ocrEsId;  // The stream whose clock it follows.
  DecoderConfig decoder;
  BYTE predefinedSlConfig;
};

constexpr MediaObject kAudio = {10, 101, 5, std::nullopt, {0x40, 5, 2000, 16'000, 16'000}, 3};
constexpr MediaObject kVideo = {20, 201, 4, kAudio.wEsId, {0x20, 4, 6000, 64'000, 50'000}, 4};

// A stream whose only access unit stands in its URL.
struct InlineStream {
  WORD wEsId;
  const char* szUrlPrefix;
  DecoderConfig decoder;
};

constexpr InlineStream kObjectDescriptorStream = {
    1, "data:application/mpeg4-od-au;base64,", {0x01, 1, 200}};
constexpr InlineStream kSceneStream = {2, "data:application/mpeg4-bifs-au;base64,", {0x02, 3, 20}};

// A scene of one picture and one sound, and the BIFSv2Config that goes with it, in which only
// isCommandStream is set.
constexpr BYTE kSceneAccessUnit[] = {0xC0, 0x10, 0x12, 0x81, 0x30, 0x2A, 0x05, 0x72,
                                     0x61, 0x04, 0x88, 0x50, 0x45, 0x05, 0x3F, 0x00};
constexpr BYTE kSceneDecoderInfo[] = {0x00, 0x00, 0x40};

// The null packet header, and eight bytes to spare.
constexpr BYTE kInlineSlConfig[9] = {0x01};

struct Field {
  DWORD dwBits;
  DWORD dwValue;
};

// The fields fill whole bytes.
Bytes Pack(std::initializer_list<Field> fields) {
  WinTools::CBitstreamStorage bits;
  if (FAILED(bits.Allocate(fields.size() * sizeof(DWORD)))) throw std::bad_alloc();
  for (const Field& field : fields) bits.WriteBits(field.dwBits, field.dwValue);
  return {bits.GetBuffer(), bits.GetBuffer() + bits.GetSize()};
}

// The size takes seven bits to a byte; nothing here needs more than two.
Bytes Descriptor(BYTE tag, std::initializer_list<std::span<const BYTE>> parts) {
  DWORD dwSize = 0;
  for (const auto& part : parts) dwSize += part.size();

  Bytes bytes = dwSize < 0x80 ? Pack({{8, tag}, {8, dwSize}})
                              : Pack({{8, tag}, {1, 1}, {7, dwSize >> 7}, {1, 0}, {7, dwSize}});
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Bytes DecoderConfigDescriptor(const DecoderConfig& decoder, const Bytes& specificInfo = {}) {
  const Bytes fields = Pack({
      {8, decoder.objectTypeIndication},
      {6, decoder.streamType},
      {2, 0b01},  // upStream, reserved
      {24, decoder.dwBufferSize},
      {32, decoder.dwMaxBitrate},
      {32, decoder.dwAvgBitrate},
  });
  return Descriptor(kDecoderConfigDescrTag, {fields, specificInfo});
}

Bytes ObjectDescriptor(const MediaObject& object) {
  const DWORD dwFlags = (object.ocrEsId ? kOcrStreamFlag : 0) | object.streamPriority;
  const Bytes stream =
      Descriptor(kEsDescrTag, {
                                  Pack({{16, object.wEsId}, {8, dwFlags}}),
                                  object.ocrEsId ? Pack({{16, *object.ocrEsId}}) : Bytes(),
                                  DecoderConfigDescriptor(object.decoder),
                                  Descriptor(kSlConfigDescrTag, {Bytes{object.predefinedSlConfig}}),
                              });
  const Bytes id = Pack({
      {10, object.wObjectDescriptorId}, {6, 0b011111},  // URL_Flag, reserved
  });
  return Descriptor(kObjectDescrTag, {id, stream});
}

Bytes EsDescriptor(const InlineStream& stream, std::span<const BYTE> accessUnit,
                   const Bytes& specificInfo = {}) {
  const std::string url = stream.szUrlPrefix + Base64Encode(accessUnit);
  const Bytes head = Pack({{16, stream.wEsId}, {8, kUrlFlag}, {8, static_cast<DWORD>(url.size())}});
  return Descriptor(kEsDescrTag, {head, Bytes(url.begin(), url.end()),
                                  DecoderConfigDescriptor(stream.decoder, specificInfo),
                                  Descriptor(kSlConfigDescrTag, {kInlineSlConfig})});
}

Bytes InitialObjectDescriptor(const IOD_struct& iod) {
  const Bytes head = Pack({
      {10, 0},                    // ObjectDescriptorID
      {6, 0b001111},              // URL_Flag, includeInlineProfileLevelFlag, reserved
      {8, kDefaultProfileLevel},  // object descriptors
      {8, iod.sceneProfileLevelIndication},
      {8, kDefaultProfileLevel},  // audio
      {8, kDefaultProfileLevel},  // visual
      {8, kDefaultProfileLevel},  // graphics
  });
  const Bytes objects = EsDescriptor(kObjectDescriptorStream, iod.objectDescriptorAccessUnit);
  const Bytes scene = EsDescriptor(kSceneStream, kSceneAccessUnit,
                                   Descriptor(kDecSpecificInfoTag, {kSceneDecoderInfo}));
  return Descriptor(kInitialObjectDescrTag, {head, objects, scene});
}

}  // namespace

void CMpeg4Iod::AddStreamDescr(const QelStreamDescr& stream) {
  const QelStreamCategory category = GetStreamCategory(stream.type);
  if (category == QelStreamCategory::kVideo && !m_video) m_video = stream;
  if (category == QelStreamCategory::kAudio && !m_audio) m_audio = stream;
}

void CMpeg4Iod::Clear() {
  m_video.reset();
  m_audio.reset();
}

int CMpeg4Iod::GetVersion() const {
  if (m_video) return m_video->type == QelStreamType::kH264 ? 2 : 1;
  return m_audio && m_audio->type == QelStreamType::kAac ? 1 : 0;
}

void CMpeg4Iod::FillIOD() {
  const std::optional<QelStreamDescr>& leading = m_video ? m_video : m_audio;
  sceneProfileLevelIndication = leading ? LOBYTE(leading->dwProfile) : kDefaultProfileLevel;
  objectDescriptorAccessUnit = Descriptor(
      kObjectDescrUpdateTag,
      {m_video ? ObjectDescriptor(kVideo) : Bytes(), m_audio ? ObjectDescriptor(kAudio) : Bytes()});
}

std::string CMpeg4Iod::Create() {
  try {
    FillIOD();
    return Base64Encode(InitialObjectDescriptor(*this));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace Qelcaster::QelIsmaTools
