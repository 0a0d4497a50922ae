#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

namespace Qelcaster::Parsers {

enum class ParamSetUpdate { kRefused, kRepeated, kChanged };

// The latest parameter set of one kind for each id. A set stays at its address when its id is
// given new content. The sets' readers limit the ids, and with them the size of the table.
template <class ParamSet>
class CH264ParamSetTable {
 public:
  struct Stored {
    ParamSetUpdate update;
    DWORD dwID;
  };

  Stored Store(std::span<const BYTE> rbsp) {
    ParamSet set;
    if (!set.Parse(rbsp)) return {ParamSetUpdate::kRefused, 0};

    Entry& entry = m_entries[set.GetId()];
    if (std::equal(rbsp.begin(), rbsp.end(), entry.rbsp.begin(), entry.rbsp.end())) {
      return {ParamSetUpdate::kRepeated, set.GetId()};
    }
    entry.set = set;
    entry.rbsp.assign(rbsp.begin(), rbsp.end());
    return {ParamSetUpdate::kChanged, set.GetId()};
  }

  const ParamSet* Find(DWORD dwID) const {
    const auto found = m_entries.find(dwID);
    return found == m_entries.end() ? nullptr : &found->second.set;
  }

 private:
  struct Entry {
    ParamSet set;
    std::vector<BYTE> rbsp;  // Also holds what the set's reader skips.
  };

  std::map<DWORD, Entry> m_entries;
};

}  // namespace Qelcaster::Parsers
