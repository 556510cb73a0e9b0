/*
 * Runs the archive tool for the script's extract and compress commands on a worker thread. Execute
 * writes only the worker's own result and output, and the done routine copies them into the shared
 * run on the main thread. Both commands report progress through ArchiveProgressReport, whose
 * answer passes the cancel flag back to the tool.
 */
#include "native/workers/archive_workers.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/hosts/progress_display.h"
#include "engine/variables/variable_store.h"
#include "native/archive_tool.h"
#include "native/media/media_progress.h"
#include "utils/truth_values.h"

namespace native {
namespace {

// Splits a newline-separated list into entries, dropping carriage returns and empty lines, so a
// trailing newline adds no entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool ArchiveProgressReport(const std::string& fileName, std::int64_t done, std::int64_t total) {
  const std::int64_t percent = ProgressPercent(done, total);
  // With no '/' in the name, npos + 1 wraps to 0 and the whole name is kept.
  const std::string name = fileName.substr(fileName.rfind('/') + 1);
  engine::ReportThreadProgress(name + ", " + std::to_string(percent) + "% complete", percent, 100,
                               0);
  return !utils::TextToBoolDefault(engine::GetVariable("PELK_thCancelled"), false);
}

void TDirectExtractMedia::Execute() {
  std::error_code ignored;
  // The target folder is made first; a failure here is ignored, so the extraction is still
  // attempted.
  std::filesystem::create_directories(run_->DirectExtractTarget, ignored);
  result_ = ExtractWithArchiveTool(run_->DirectExtractArchive, run_->DirectExtractPassword,
                                   run_->DirectExtractTarget, run_->DirectExtractKeepPaths,
                                   run_->DirectExtractOverwrite, output_, ArchiveProgressReport,
                                   run_.get());
}

void TDirectExtractMedia::ExtractDone() {
  run_->DirectExtractResult = result_;
  run_->DirectExtractOutput = output_;
}

void TDirectCompressMedia::Execute() {
  try {
    result_ = CompressWithArchiveTool(
        run_->DirectCompressArchive, run_->DirectCompressPassword, run_->DirectCompressLevel,
        output_, Lines(run_->DirectCompressFiles), Lines(run_->DirectCompressFolders),
        ArchiveProgressReport, run_.get());
  } catch (const std::exception& error) {  // no list file, no archiver: the script hears why
    result_ = false;
    output_ = error.what();
  }
}

void TDirectCompressMedia::CompressDone() {
  run_->DirectCompressResult = result_;
  run_->DirectCompressOutput = output_;
}

void StartExtract(std::shared_ptr<engine::ExtractArchiveRun> run) {
  auto worker = std::make_shared<TDirectExtractMedia>(run);
  // Each lambda holds the shared worker, keeping it alive as long as StartWorker holds the
  // lambdas.
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->ExtractDone(); });
}

void StartCompress(std::shared_ptr<engine::CompressArchiveRun> run) {
  auto worker = std::make_shared<TDirectCompressMedia>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->CompressDone(); });
}

}  // namespace native
