/*
 * Measures what the process holds in handles, threads and memory, and gives tests temporary
 * folders and whole-file access. A test can take a count before and after some work and compare
 * the two.
 */
#include "support/Process.h"

#include <tlhelp32.h>

#include <fstream>
#include <iterator>

#include "platform/Handle.h"
#include "wintools/Strings.h"

namespace Support {

// Wine's GetProcessHandleCount always answers 0, so the handle table is probed. Handles are
// multiples of four, and the lowest free one is given out first.
DWORD CountHandles() {
  // The search ends after 256 unused values in a row. With handles 4, 8 and 16 it counts 3 and
  // tries values up to 1040.
  constexpr ULONG_PTR kLongestGap = 4 * 256;
  DWORD dwCount = 0;
  for (ULONG_PTR value = 4, lastUsed = 0; value - lastUsed <= kLongestGap; value += 4) {
    DWORD dwFlags = 0;
    if (!GetHandleInformation(reinterpret_cast<HANDLE>(value), &dwFlags)) continue;
    ++dwCount;
    lastUsed = value;
  }
  return dwCount;
}

DWORD CountThreads() {
  const CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is set.
  entry.dwSize = sizeof(entry);
  DWORD dwCount = 0;
  for (BOOL bMore = Thread32First(snapshot.Get(), &entry); bMore;
       bMore = Thread32Next(snapshot.Get(), &entry)) {
    // The snapshot has the threads of all processes, whatever process id it is given.
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++dwCount;
  }
  return dwCount;
}

std::size_t CountPrivateBytes() {
  std::size_t bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  // Goes from region to region until VirtualQuery returns 0 beyond the last address it can
  // describe.
  for (const BYTE* p = nullptr; VirtualQuery(p, &region, sizeof(region)); p += region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
  }
  return bytes;
}

TempFolder::TempFolder() {
  static int nMade = 0;
  // The process id separates programs that run at once, and the counter separates folders within
  // one.
  m_path = std::filesystem::temp_directory_path() /
           WinTools::FormatString("qelcaster-%lu-%d", GetCurrentProcessId(), ++nMade);
  // An earlier process with the same id may have left a folder behind.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the file can be read straight
  // afterwards.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace Support
