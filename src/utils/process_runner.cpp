#include "utils/process_runner.h"

#include "utils/child_handle.h"
#include "utils/child_launch.h"
#include "utils/file_change_count.h"

namespace utils {

ChildResult RunChild(const ChildCommand& child) {
  ChildHandle handle(child, ChildHandle::Group::kRuntimes);
  ChildResult result;
  result.rawStatus = *handle.Wait();  // nobody else can cancel this wait
  result.output = handle.TakeOutput();
  return result;
}

pid_t StartChild(const ChildCommand& child) {
  FileChangeScope noteChange;  // a child left to run may change files at any time
  return child_launch::Spawn(child, child_launch::Mode::kDetached).pid;
}

}  // namespace utils
