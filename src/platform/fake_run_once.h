#pragma once

#include <string>
#include <vector>

#include "platform/run_once.h"

namespace platform {

// Records every entry asked for and answers what the test set; writes nothing.
class FakeRunOnceEntries : public RunOnceEntries {
 public:
  struct Entry {
    std::string name;
    std::vector<std::string> program;
  };

  RunOnceResult Add(const std::string& name, const std::vector<std::string>& program) override;

  RunOnceResult answer = RunOnceResult::kAdded;
  std::vector<Entry> entries;
};

}  // namespace platform
