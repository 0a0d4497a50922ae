// Usage: make_seeds CLIP-FOLDER SEED-FOLDER
// Writes the scripts from which the fuzzer starts: the beginning of every clip, in several ways.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/QelRenderConfig.h"
#include "engine/core/QelTime.h"
#include "fuzz/Script.h"
#include "support/Latm.h"

namespace Fuzz {
namespace {

using namespace Qelcaster;
using namespace Support;
namespace fs = std::filesystem;

// Short scripts run fast, and a mutation is likely to hit a header.
constexpr std::size_t kSeedSize = 6000;

// By a multiplex's extension, or else by FFmpeg's name of the codec.
const std::map<std::string, QelStreamType> kStreamTypes = {
    {".mpg", QelStreamType::kMpeg1System},
    {".vob", QelStreamType::kMpeg2Program},
    {".ts", QelStreamType::kMpeg2Transport},
    {"mpeg1video", QelStreamType::kMpeg1Video},
    {"mpeg2video", QelStreamType::kMpeg2Video},
    {"mpeg4", QelStreamType::kMpeg4Video},
    {"h263", QelStreamType::kH263},
    {"h264", QelStreamType::kH264},
    {"mp2", QelStreamType::kMpeg1Audio},
    {"mp3", QelStreamType::kMpeg2Audio},
    {"aac", QelStreamType::kAac},
    {"amr_nb", QelStreamType::kAmr},
    {"amr_wb", QelStreamType::kAmr},
};

// One way to turn a clip into a script. A piece size of 0 hands over each sample whole, as in the
// fuzzer.
struct Variant {
  Settings settings;
  BYTE pieceSize;
  std::size_t maxSampleSize;  // Of pictures, the beginnings alone give more headers to a script.
  bool bWithConfig;
};

// The first takes samples nearly as they are, the second many short beginnings. The third leaves
// out the decoder configuration and feeds up to 1000 bytes in pieces of 50, so headers get split
// between calls.
constexpr Variant kVariants[] = {
    {{1500, 1, 7}, 0, kSeedSize, true},
    {{200, 2, 1}, 0, 120, true},
    {{65535, 0, 2}, 50, 1000, false},
};

template <class Record>
void AddRecord(Bytes& script, const Record& record, std::span<const BYTE> data) {
  // The separator stands between records: none before the first and none after the last.
  if (!script.empty()) script.insert(script.end(), kSeparator.begin(), kSeparator.end());
  // The record is written as it lies in memory, so it has to be plain data, and the fuzzer must be
  // built with the same layout.
  Append(script, {reinterpret_cast<const BYTE*>(&record), sizeof(record)});
  Append(script, data);
}

Bytes MakeScript(QelStreamType type, const Clip& clip, const Variant& variant) {
  const bool bAudio = GetStreamCategory(type) == QelStreamCategory::kAudio;
  const Setup setup = {.streamType = static_cast<BYTE>(type),
                       .transport = static_cast<BYTE>(QelTransport::kRtpOverUdp),
                       .settings = variant.settings,
                       .dwClockRate = bAudio ? clip.dwSampleRate : kVideoClockRate,
                       .dwChannels = clip.dwChannels,
                       .nalLengthSize = static_cast<BYTE>(clip.GetNalLengthSize())};
  Bytes script;
  AddRecord(script, setup, variant.bWithConfig ? clip.GetDecoderConfig() : Bytes());

  for (const ClipSample& sample : clip.samples) {
    // Checked before a record is added, so the last one may go over the size: 5000 bytes and a
    // sample of 3000 make more than 8000, which the cut at the end brings back to 6000.
    if (script.size() >= kSeedSize) break;
    const Step step = {Action::kNone, 0, variant.settings, variant.pieceSize,
                       sample.time.value_or(kNoTime)};
    const std::size_t size = std::min(sample.data.size(), variant.maxSampleSize);
    AddRecord(script, step, std::span(sample.data).first(size));
  }
  // The minimum keeps a short script from being filled up with zeros.
  script.resize(std::min(script.size(), kSeedSize));
  return script;
}

void WriteSeeds(const fs::path& stem, QelStreamType type, const Clip& clip) {
  // The numbers start at 1, so a clip gives files that end in -1, -2 and -3.
  for (int nNumber = 0; const Variant& variant : kVariants) {
    const Bytes script = MakeScript(type, clip, variant);
    std::ofstream file(stem.string() + '-' + std::to_string(++nNumber), std::ios::binary);
    // Throws at once if opening has already failed, so a missing folder does not pass unnoticed.
    file.exceptions(std::ios::failbit | std::ios::badbit);
    file.write(reinterpret_cast<const char*>(script.data()), std::ssize(script));
  }
}

std::vector<ClipSample> ReadInChunks(const fs::path& path) {
  std::vector<ClipSample> samples;
  std::ifstream file(path, std::ios::binary);
  // A read that falls short ends the loop, and its bytes are dropped: 2500 bytes give two chunks.
  // The chunks have no time of their own and get kNoTime in the script.
  for (Bytes chunk(1000); file.read(reinterpret_cast<char*>(chunk.data()), std::ssize(chunk));) {
    samples.push_back({chunk, std::nullopt});
  }
  return samples;
}

void WriteSeedsOfClip(const fs::path& path, const fs::path& folder) {
  Clip clip = {Example::Clip::Load(path), {}};
  const bool bMultiplex = kStreamTypes.contains(path.extension());
  // The extension is tried first, since a multiplex goes to the packetizer whole, whatever codecs
  // are inside. An unknown codec makes at() throw, which ends the program.
  const QelStreamType type = kStreamTypes.at(bMultiplex ? path.extension().string() : clip.codec);
  if (bMultiplex) clip.samples = ReadInChunks(path);

  WriteSeeds(folder / path.filename(), type, clip);
  // LATM carries the AAC configuration inside the stream, so a clip without one cannot be
  // converted.
  if (type == QelStreamType::kAac && !clip.config.empty()) {
    // The division binds tighter than +=, so the suffix is added to the whole path: clip.mp4 leads
    // to clip.mp4-latm-1.
    WriteSeeds(folder / path.filename() += "-latm", QelStreamType::kLatm, ToLatm(clip));
  }
}

}  // namespace
}  // namespace Fuzz

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: make_seeds CLIP-FOLDER SEED-FOLDER\n", stderr);
    return EXIT_FAILURE;
  }
  // The path is a copy because replace_extension changes it. Without an argument it removes the
  // extension, so clip.ts.index leads to the clip clip.ts.
  for (std::filesystem::path path : std::filesystem::directory_iterator(argv[1])) {
    if (path.extension() == ".index") Fuzz::WriteSeedsOfClip(path.replace_extension(), argv[2]);
  }
}
