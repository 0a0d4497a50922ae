#pragma once

#include <list>
#include <vector>

#include "endurance/Repeater.h"
#include "support/Clip.h"
#include "support/ModuleHost.h"

namespace Endurance {

// A filter as a busy host uses it, with RTCP and announcements on. For as long as it exists one
// thread reads its live parameters, and while it runs a thread for each clip delivers that clip
// over and over.
class Broadcast : public Support::ModuleHost {
 public:
  explicit Broadcast(IFilterGraph* pGraph = Support::MakeGraph());
  ~Broadcast() { Stop(); }

  // The clip must outlive the broadcast.
  void AddClip(const Support::Clip& clip);
  void Run();
  void Stop();

 private:
  struct Input {
    const Support::Clip& clip;
    Support::TestSource& source;
  };

  std::vector<Input> m_inputs;
  std::list<Repeater> m_feeders;
  Repeater m_statusReader;
};

}  // namespace Endurance
