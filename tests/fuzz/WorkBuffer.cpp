// Each script makes a new parser, and AddressSanitizer takes several times as long to map a video
// parser's work buffer as the parser takes for the script. So one block is used again and again,
// with everything poisoned that has not been asked for.

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <new>

namespace {

constexpr std::size_t kMinSize = 256 << 10;
constexpr std::size_t kMaxSize = 2 << 20;
constexpr std::size_t kGuardSize = 4096;

alignas(std::max_align_t) char g_arena[kGuardSize + kMaxSize + kGuardSize];
char* const g_pBlock = g_arena + kGuardSize;
bool g_bInUse = false;

void* TakeBlock(std::size_t size) {
  if (g_bInUse || size < kMinSize || size > kMaxSize) return nullptr;
  g_bInUse = true;
  ASAN_POISON_MEMORY_REGION(g_arena, sizeof(g_arena));
  ASAN_UNPOISON_MEMORY_REGION(g_pBlock, size);
  return g_pBlock;
}

}  // namespace

void* operator new[](std::size_t size) {
  void* pBlock = TakeBlock(size);
  return pBlock ? pBlock : operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}

void operator delete[](void* p) noexcept {
  if (p != g_pBlock) return operator delete(p);
  ASAN_POISON_MEMORY_REGION(g_arena, sizeof(g_arena));
  g_bInUse = false;
}
