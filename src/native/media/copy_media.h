#pragma once

#include <memory>

#include "native/media/media_runs.h"

// The worker that copies the setup's offline media ("OFFLINE/") into the data folder.
namespace native {

class TCopyMedia {
 public:
  explicit TCopyMedia(std::shared_ptr<CopyMediaRun> run) : run_(std::move(run)) {}
  // Copies each file below the source's "OFFLINE/" that the data folder's "OFFLINE/" tree does
  // not hold yet, with its permission bits; a file that cannot be copied, or a stop request,
  // fails the run. Then the setup archive goes to COPYWEBLOCK when that is set. The run
  // succeeds only once all the copies are synced to the disk (together, at the end).
  void Execute();
  void CopyMediaDone();  // main thread

 private:
  std::shared_ptr<CopyMediaRun> run_;
  bool result_ = false;
};

void StartCopyMedia(std::shared_ptr<CopyMediaRun> run);

}  // namespace native
