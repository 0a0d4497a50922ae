/*
 * Checks that the counter hands out one sequence across processes, and that it lives in a named
 * mapping guarded by a named mutex. The tests start helper programs that take numbers too, or open
 * the named objects themselves to hold the mutex, change the value or occupy the mapping's name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <numeric>

#include "engine/sdp/InterProcCom.h"
#include "support/Process.h"
#include "support/Wait.h"
#include "wintools/Events.h"
#include "wintools/Strings.h"

namespace {

using WinTools::syncObjects::CSyncObj;

constexpr char kMutexName[] = "Local\\Qelcaster_interprocess_communication_mutex";
constexpr char kMappingName[] = "Local\\Qelcaster_interprocess_communication_sharedfile";

// The program is found beside this one.
CSyncObj StartTaking(int nCount, const std::string& path) {
  std::string command = WinTools::FormatString("take_sap_ids.exe %d \"%s\"", nCount, path.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  // The thread handle is closed on return. The process handle goes to the caller, whose Wait then
  // lasts until the program exits.
  const CHandle thread(process.hThread);
  return CSyncObj(process.hProcess);
}

TEST(SapCounter, ProcessesContinueOneSequence) {
  constexpr int kEach = 1000;
  const Support::TempFolder folder;
  // Stays alive throughout the test, so the mapping and its value outlast both helper programs.
  InterProcCom counter;
  std::vector<WORD> ids = {counter.GetNextId()};

  const CSyncObj processes[] = {StartTaking(kEach, folder / "a"), StartTaking(kEach, folder / "b")};
  for (const CSyncObj& process : processes) ASSERT_TRUE(process.Wait(Support::kDeadlineMs));
  for (const char* szName : {"a", "b"}) {
    std::ifstream file(folder / szName);
    for (WORD wId; file >> wId;) ids.push_back(wId);
  }
  ids.push_back(counter.GetNextId());

  std::vector<WORD> expected(2 * kEach + 2);
  std::iota(expected.begin(), expected.end(), 1);
  // The processes interleave in no fixed order. Once sorted, the numbers must be 1 to 2002, so a
  // duplicate shows up as well as a gap.
  std::ranges::sort(ids);
  EXPECT_EQ(ids, expected);
}

TEST(SapCounter, IsTheFirstWordOfTheMappingUnderTheMutex) {
  InterProcCom counter;
  const CSyncObj mutex(OpenMutexA(SYNCHRONIZE, FALSE, kMutexName));
  const CHandle mapping(OpenFileMappingA(FILE_MAP_WRITE, FALSE, kMappingName));
  void* pView = MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 4096);
  ASSERT_TRUE(mutex && pView);

  mutex.Wait();
  // Needs a thread of its own, because a Windows mutex lets its owner in again at once.
  auto id = std::async(std::launch::async, [&] { return counter.GetNextId(); });
  EXPECT_EQ(id.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  *static_cast<WORD*>(pView) = 65535;
  ReleaseMutex(mutex.Get());

  // The counter returns the stored value and then advances it, so 65535 is followed by 0 in a
  // WORD.
  EXPECT_EQ(id.get(), 65535);
  EXPECT_EQ(counter.GetNextId(), 0);
  EXPECT_EQ(counter.GetNextId(), 1);
  UnmapViewOfFile(pView);
}

TEST(SapCounter, WithoutItsMappingGivesZeroAndKeepsNobodyWaiting) {
  // Events and mappings share one namespace, so an event with this name keeps the mapping from
  // being created.
  const CHandle squatter(CreateEventA(nullptr, FALSE, FALSE, kMappingName));
  InterProcCom counter;
  EXPECT_EQ(counter.GetNextId(), 0);

  const CSyncObj mutex(OpenMutexA(SYNCHRONIZE, FALSE, kMutexName));
  ASSERT_TRUE(mutex);
  // Asked from another thread, since the thread that had kept the mutex would get it again anyway.
  EXPECT_TRUE(std::async(std::launch::async, [&] { return mutex.Wait(0); }).get());
}

}  // namespace
