#pragma once

#include <memory>

#include "native/media/media_runs.h"

// The worker that extracts a downloaded or local media block and places its files.
namespace native {

// The driver's message for an archive that could not be opened: a retry without asking helps.
inline constexpr const char* kUnopenableArchiveMessage =
    "The archive cannot be opened: unsupported archive or incorrect password";

class TExtractMedia {
 public:
  explicit TExtractMedia(std::shared_ptr<ExtractMediaRun> run) : run_(std::move(run)) {}
  // Extracts into a private folder beside the data folder (removed whenever a run ends), copies
  // the archive to COPYWEBLOCK, places the files, moves the folder bags, deletes a download (not
  // a local archive), and succeeds only once what it placed is durable (synced together at the
  // end). A failed rename restarts the whole run placing by copies.
  void Execute();
  void ExtractMediaDone();  // main thread: the results

 private:
  enum class RunEnd { kDone, kFailed, kRestart };
  RunEnd ExtractOnce();

  std::shared_ptr<ExtractMediaRun> run_;
  bool copyFiles_ = false;
  bool result_ = false;
  bool retryable_ = false;
};

void StartExtractMedia(std::shared_ptr<ExtractMediaRun> run);

}  // namespace native
