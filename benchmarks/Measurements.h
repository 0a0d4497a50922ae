#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What scripts/bench measures. Each function throws when it cannot take its measurement.
namespace Benchmarks {

struct Figure {
  std::string name;
  std::string value;
  std::string target;
  bool bMet;
};

using Figures = std::vector<Figure>;

// A parser and its packetizer, against the processor time that FFmpeg takes for the same clip.
Figures MeasurePacketizing(const std::string& clipName, WORD wPacketSize, double ffmpegSeconds);

// A transport stream through the module to UDP, against a loop that does nothing but send.
Figures MeasureThroughput();
// How evenly a stream leaves that is delivered in bursts.
Figures MeasureSmoothing();

// The memory of a process that streams for minutes.
Figures MeasureMemory();
// What is left of many filters that have come and gone.
Figures MeasureRounds();

}  // namespace Benchmarks
