#pragma once

#include <memory>

#include "engine/hosts/worker_host.h"

// The workers of "Extract 7Zip Archive" and "Compress 7Zip Archive" on the archiver driver.
namespace native {

class TDirectExtractMedia {
 public:
  explicit TDirectExtractMedia(std::shared_ptr<engine::ExtractArchiveRun> run)
      : run_(std::move(run)) {}
  void Execute();
  void ExtractDone();  // main thread

 private:
  std::shared_ptr<engine::ExtractArchiveRun> run_;
  bool result_ = false;
  std::string output_;
};

class TDirectCompressMedia {
 public:
  explicit TDirectCompressMedia(std::shared_ptr<engine::CompressArchiveRun> run)
      : run_(std::move(run)) {}
  void Execute();
  void CompressDone();  // main thread

 private:
  std::shared_ptr<engine::CompressArchiveRun> run_;
  bool result_ = false;
  std::string output_;
};

void StartExtract(std::shared_ptr<engine::ExtractArchiveRun> run);
void StartCompress(std::shared_ptr<engine::CompressArchiveRun> run);

// The archive progress report: "<file name>, <percent>% complete" at done * 100 / total + 1
// (at most 100); answers false once the workers' cancel flag is set.
bool ArchiveProgressReport(const std::string& fileName, std::int64_t done, std::int64_t total);

}  // namespace native
