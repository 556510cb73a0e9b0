#pragma once

#include "platform/run_once.h"

namespace platform {

// Linux sessions start programs from autostart files at every login, never once only: there is
// no such entry to write.
class LinuxRunOnceEntries : public RunOnceEntries {
 public:
  RunOnceResult Add(const std::string& name, const std::vector<std::string>& program) override;
};

}  // namespace platform
