#include "native/media/extract_media.h"

#include <unistd.h>

#include <exception>
#include <filesystem>

#include "native/archive_tool.h"
#include "native/media/extraction_folder.h"
#include "native/media/media_placement.h"
#include "native/media/media_progress.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/path_text.h"

namespace native {
namespace {}  // namespace

TExtractMedia::RunEnd TExtractMedia::ExtractOnce() {
  ExtractionFolder folder(run_->ExtractMediaDestination);
  std::string message;
  const std::string caption = run_->ExtractMediaCaption;
  const bool extracted = ExtractWithArchiveTool(
      run_->ExtractMediaArchive, run_->ExtractMediaPassword, folder.Path(), true, true, message,
      [caption](const std::string& file, std::int64_t done, std::int64_t total) {
        return ExtractMediaProgress(caption, file, done, total);
      },
      run_.get());
  retryable_ = message == kUnopenableArchiveMessage;
  if (!extracted || run_->StopRequested()) return RunEnd::kFailed;

  if (!run_->ExtractMediaCopyWebLock.empty())
    utils::CopyFileEx(run_->ExtractMediaArchive,
                      utils::IncludeDelimiterIfAny(run_->ExtractMediaCopyWebLock) +
                          utils::FileNameOf(run_->ExtractMediaArchive),
                      false);

  RemoveLinksLeavingFolder(folder.Path());
  PlacementJob job;
  job.extracted = folder.Path();
  job.archiveName = std::filesystem::path(run_->ExtractMediaArchive).stem();
  job.destination = utils::IncludeDelimiterIfAny(run_->ExtractMediaDestination);
  job.moves = &run_->ExtractMediaFileMoves;
  job.copyFiles = copyFiles_;
  // What is placed is synced before the run succeeds: the block's marker, written after it,
  // never names files that a crash could still take back.
  utils::SyncPoint written;
  job.written = &written;
  switch (PlaceMediaFiles(job)) {
    case PlacementOutcome::kRestartInCopyMode:
      return RunEnd::kRestart;
    case PlacementOutcome::kFailed:
      return RunEnd::kFailed;
    case PlacementOutcome::kPlaced:
      break;
  }
  if (!MoveFolderBags(job)) return RunEnd::kFailed;
  // The placed files' writes start now, beside the deletion of the download, rather than all
  // in the sync.
  written.StartWrites();
  // A download is not needed once its files are placed. Deleted before the sync, its data that
  // has not reached the disk yet is dropped instead of being written out with the block's.
  if (!run_->ExtractMediaLocalCopy && !run_->StopRequested())
    ::unlink(run_->ExtractMediaArchive.c_str());
  written.Reach();
  return RunEnd::kDone;
}

void TExtractMedia::Execute() {
  copyFiles_ = run_->ExtractMediaCopyFiles;
  result_ = false;
  try {
    for (;;) {
      const RunEnd end = ExtractOnce();
      if (end != RunEnd::kRestart) {
        result_ = end == RunEnd::kDone;
        return;
      }
      copyFiles_ = true;
    }
  } catch (const std::exception&) {
    result_ = false;  // a missing archiver or an extraction folder that cannot be made
  }
}

void TExtractMedia::ExtractMediaDone() {
  run_->ExtractMediaCopyFiles = copyFiles_;
  run_->ExtractMediaRetryable = retryable_;
  run_->ExtractMediaResult = result_;
}

void StartExtractMedia(std::shared_ptr<ExtractMediaRun> run) {
  auto worker = std::make_shared<TExtractMedia>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->ExtractMediaDone(); });
}

}  // namespace native
