#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Qelcaster {

// A first-in first-out queue that, unlike std::deque, allocates only when it holds more than it
// ever has. It has no lock.
template <class T>
class CRingQueue {
 public:
  // The capacity to begin with is at least 1.
  explicit CRingQueue(std::size_t capacity) : m_slots(capacity) {}

  std::size_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // Counted from the oldest.
  T& operator[](std::size_t index) { return m_slots[(m_first + index) % m_slots.size()]; }
  T& Oldest() { return m_slots[m_first]; }
  T& Newest() { return (*this)[m_count - 1]; }

  void Push(const T& item) {
    if (m_count == m_slots.size()) Grow();
    (*this)[m_count++] = item;
  }

  void Pop() {
    m_first = (m_first + 1) % m_slots.size();
    --m_count;
  }

  void Clear() { m_count = 0; }

 private:
  void Grow() {
    std::vector<T> slots(2 * m_slots.size());
    for (std::size_t i = 0; i < m_count; ++i) slots[i] = (*this)[i];
    m_slots = std::move(slots);
    m_first = 0;
  }

  std::vector<T> m_slots;
  std::size_t m_first = 0;
  std::size_t m_count = 0;
};

}  // namespace Qelcaster
