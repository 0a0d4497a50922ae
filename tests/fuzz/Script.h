#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/core/QelStreamDescr.h"

// An input of the fuzzer is a script: a Setup with the decoder configuration behind it, then any
// number of Steps, each with its sample behind it. A separator stands between the records in place
// of a length, so that bytes which a mutation adds or removes disturb no other record. Every
// sequence of bytes is a valid script.
namespace Fuzz {

constexpr std::string_view kSeparator = "STEP";

#pragma pack(push, 1)
struct Settings {
  WORD wMaxPacketSize;
  BYTE timeSource;
  BYTE tsPackets;
};

struct Setup {
  BYTE streamType;  // Any value that is no stream type stands for an unknown stream.
  BYTE transport;
  Settings settings;
  DWORD dwClockRate;
  DWORD dwChannels;
  BYTE nalLengthSize;  // Of the lengths before H.264 units; any value but 1 to 4 stands for 4.
};

// What happens before the sample of a step is put. Any other value does nothing.
enum class Action : BYTE { kNone, kFlush, kEndOfStream, kDrop, kStop, kRestart, kReconfigure };

struct Step {
  Action action;
  BYTE dropMode;
  Settings settings;
  BYTE pieceSize;  // The sample is cut into samples of this size, unless it is 0.
  LONGLONG llTime;
};
#pragma pack(pop)

// Takes the next record off a script and leaves the bytes that stand behind it in `data`. What is
// missing of a short record is 0.
template <class Record>
Record TakeRecord(std::span<const BYTE>& script, std::span<const BYTE>& data) {
  // Unlike a loop, this search has no branches for the fuzzer to explore.
  const void* pSeparator =
      memmem(script.data(), script.size(), kSeparator.data(), kSeparator.size());
  const std::size_t size =
      pSeparator ? static_cast<const BYTE*>(pSeparator) - script.data() : script.size();

  Record record = {};
  const std::size_t recordSize = std::min(size, sizeof(record));
  std::memcpy(&record, script.data(), recordSize);
  data = script.first(size).subspan(recordSize);
  script = script.subspan(std::min(size + kSeparator.size(), script.size()));
  return record;
}

}  // namespace Fuzz
