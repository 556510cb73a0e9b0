#pragma once

#include <memory>

#include "native/media/media_runs.h"

// A worker kept for completeness: it deletes nothing and only reports the end, with the result
// of the compression it was paired with. Nothing starts it.
namespace native {

class TDirectDeleteMedia {
 public:
  explicit TDirectDeleteMedia(std::shared_ptr<DirectDeleteRun> run) : run_(std::move(run)) {}
  void Execute() {}
  void DeleteDone();  // main thread

 private:
  std::shared_ptr<DirectDeleteRun> run_;
};

void StartDirectDelete(std::shared_ptr<DirectDeleteRun> run);

}  // namespace native
