// Usage: take_sap_ids COUNT FILE
// Takes identifiers from the SAP counter, in a process of its own, and writes them to the file.

#include <cstdlib>
#include <fstream>

#include "engine/sdp/InterProcCom.h"

int main(int argc, char** argv) {
  if (argc != 3) return EXIT_FAILURE;
  InterProcCom counter;
  std::ofstream file(argv[2]);
  for (int n = std::atoi(argv[1]); n > 0; --n) file << counter.GetNextId() << '\n';
  return file.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
