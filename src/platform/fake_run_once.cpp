/*
 * Test run-once list: each Add stores its name and program in entries and returns answer.
 */
#include "platform/fake_run_once.h"

namespace platform {

RunOnceResult FakeRunOnceEntries::Add(const std::string& name,
                                      const std::vector<std::string>& program) {
  entries.push_back({name, program});
  return answer;
}

}  // namespace platform
