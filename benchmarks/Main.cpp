/*
 * Runs the one measurement that the command line names and prints a line for each figure it
 * returns. The exit code is a success only if all figures meet their targets.
 */
#include <winsock2.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "benchmarks/Measurements.h"
#include "platform/ComServer.h"

namespace {

using namespace Benchmarks;

Figures Measure(const std::vector<std::string>& arguments) {
  const std::string name = arguments.empty() ? "" : arguments[0];
  // With another number of arguments, "packetizing" matches no branch and ends in the exception
  // below.
  if (name == "packetizing" && arguments.size() == 4) {
    return MeasurePacketizing(arguments[1], static_cast<WORD>(std::stoi(arguments[2])),
                              std::stod(arguments[3]));
  }
  if (name == "throughput") return MeasureThroughput();
  if (name == "smoothing") return MeasureSmoothing();
  if (name == "memory") return MeasureMemory();
  if (name == "rounds") return MeasureRounds();
  throw std::invalid_argument("no such measurement; see scripts/bench");
}

}  // namespace

int main(int argc, char** argv) try {
  const CComScope com;
  WSADATA sockets;
  // Has to come before the measurement, because Winsock calls fail until it has succeeded.
  if (WSAStartup(MAKEWORD(2, 2), &sockets) != 0) throw std::runtime_error("no Windows Sockets");

  const Figures figures = Measure({argv + 1, argv + argc});
  for (const Figure& figure : figures) {
    std::printf("%-6s  %-25s  %-53s  target: %s\n", figure.bMet ? "met" : "MISSED",
                figure.name.c_str(), figure.value.c_str(), figure.target.c_str());
  }
  return std::ranges::all_of(figures, &Figure::bMet) ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  // A missed target exits with the same code, so only this line on stderr tells an error from a
  // miss.
  std::fprintf(stderr, "bench: %s\n", error.what());
  return EXIT_FAILURE;
}
