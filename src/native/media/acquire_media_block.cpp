/*
 * Makes one media block available in the data folder. AcquireMediaBlock checks the block name; in
 * a web build kept in the engine cache, it also moves the data folder there. GrabMedia then loops.
 * A media folder holding the revision marker is done. Otherwise the offline block is copied from
 * the setup's media, or a local archive is found or the archive downloaded, and then extracted.
 * Each stage runs through WaitForMediaWorker and is retried on the user's answer; giving up raises
 * RuntimeError with a runtime message. MediaAcquisitionState carries the resume choice and the
 * rejected local archives across passes.
 */
#include "native/media/acquire_media_block.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "engine/engine_globals.h"
#include "engine/hosts/worker_active.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/engine_cache.h"
#include "engine/support/revision_folder.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/install/native_sources.h"
#include "native/media/copy_media.h"
#include "native/media/extract_media.h"
#include "native/media/grab_media.h"
#include "native/media/media_block_names.h"
#include "native/media/media_folder_trees.h"
#include "native/media/media_retry_questions.h"
#include "native/media/media_worker_wait.h"
#include "native/media/mounted_disk_images.h"
#include "utils/errors.h"
#include "utils/exit_clean_up.h"
#include "utils/file_ops.h"
#include "utils/file_search.h"
#include "utils/path_text.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace native {
namespace {

// The database build mode that keeps web media in the engine cache.
constexpr int kWebMediaInEngineCache = 2;
// Compared with request.blockName, so it keeps the trailing slash that block names carry.
constexpr const char* kOfflineBlock = "OFFLINE/";

bool VariableTrue(const char* name) {
  return utils::TextToBoolDefault(engine::GetVariable(name), false);
}

[[noreturn]] void Fail(int message) { throw utils::RuntimeError(utils::RuntimeMessage(message)); }

std::string BlockCaption(int message, const std::string& blockName) {
  // Dropping the trailing delimiter makes a caption end with a name such as "OFFLINE".
  return utils::RuntimeMessage(message) + utils::ExcludeDelimiter(blockName);
}

// Web media kept in the engine cache: the data folder is the revision's folder there, and the
// blocks fetched into the previous one follow it.
void UseEngineCacheDataFolder(engine::ScriptRun& run) {
  engine::EngineGlobals& globals = engine::Globals();
  const std::string folder = engine::RevisionFolderIn(
      engine::GetEngineCacheFolder(VariableTrue("ALLUSERS")), globals.database.revisionCode);
  globals.dataFolder = folder;
  globals.currentDataFolder = folder;
  // The first call only records the folder. Later calls with a different folder carry the earlier
  // blocks over.
  if (run.lastMediaCacheFolder.empty()) run.lastMediaCacheFolder = folder;
  if (run.lastMediaCacheFolder == folder) return;
  utils::ForceDirectories(folder);
  utils::PathList earlier = utils::ListSubFolders(run.lastMediaCacheFolder, false);
  // Each earlier sub-folder goes under the same name into the new folder.
  for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
    CopyOrMoveFolderTree(*it, folder + utils::FileNameOf(*it), true);
  run.lastMediaCacheFolder = folder;
}

void WriteBlockMarker(const std::string& mediaFolder) {
  utils::ForceDirectories(mediaFolder);
  const std::string marker = mediaFolder + engine::Globals().database.revisionCode;
  // O_TRUNC rewrites an existing marker as empty, and O_NOFOLLOW refuses a link at the marker
  // path.
  const int fd =
      ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw utils::IoError("Cannot write the block marker " + marker);
  ::close(fd);
}

// Downloads the archive until it works; Cancel, a silent run or a cancel during the download
// raise the download error.
void Download(const MediaBlockRequest& request, MediaAcquisitionState& state) {
  // The setup database holds no checksum of a block, so plain http cannot be checked here; it
  // stays allowed (as the author chose it) and the trace says so.
  for (const std::string& url : request.urls)
    if (utils::UpperCase(url.substr(0, 7)) == "HTTP://")
      engine::WriteSetupLog("Web media block over plain http, not verified: " + url);
  for (;;) {
    // Each pass builds a fresh run object, shared with the worker started for it.
    auto grab = std::make_shared<GrabMediaRun>();
    grab->GrabMediaUrls = request.urls;
    grab->GrabMediaTarget = request.archive;
    grab->GrabMediaParam1 = state.text1;
    grab->GrabMediaParam2 = state.text2;
    grab->GrabMediaParam3 = state.text3;
    grab->GrabMediaParam4 = state.text4;
    grab->GrabMediaResume = state.resume;
    grab->GrabMediaCaption = BlockCaption(utils::msgDownloadingWebMedia, request.blockName);
    grab->GrabMediaPlugin = request.plugin;
    grab->GrabMediaPluginExtra = request.pluginExtra;
    const bool cancelled =
        WaitForMediaWorker(*grab, kGrabMediaTimer, [&] { StartGrabMedia(grab); });
    // Success needs a result, with no cancel and no abandoned worker.
    if (grab->GrabMediaResult && !cancelled && !grab->abandoned) return;
    if (!grab->GrabMediaError.empty())
      engine::WriteSetupLog("Web media download failed: " + grab->GrabMediaError);
    // AskRetryDownload may change the resume choice through the reference; the new choice is kept
    // only when the user retries.
    bool resume = state.resume;
    // Cancels and silent runs end the download before the user is asked.
    if (cancelled || VariableTrue("PELK_IsCancelled") || engine::Globals().silentMode ||
        !GetMediaRetryQuestions().AskRetryDownload(resume))
      Fail(utils::msgDownloadDataFailed);
    state.resume = resume;
  }
}

enum class ExtractEnd { kPlaced, kDownloadAgain };

// Extracts until it works or the user gives up (raises) or asks for a fresh download.
ExtractEnd Extract(const MediaBlockRequest& request, MediaAcquisitionState& state,
                   const std::string& localArchive) {
  const engine::EngineGlobals& globals = engine::Globals();
  const std::string dataFolder = globals.dataFolder;
  utils::ForceDirectories(MediaFolderOf(dataFolder, request.blockName));
  for (;;) {
    auto extract = std::make_shared<ExtractMediaRun>();
    extract->ExtractMediaArchive = localArchive.empty() ? request.archive : localArchive;
    extract->ExtractMediaDestination = dataFolder;
    extract->ExtractMediaPassword = request.password;
    extract->ExtractMediaLocalCopy = !localArchive.empty();
    extract->ExtractMediaCaption = BlockCaption(utils::msgExtractingWebMedia, request.blockName);
    extract->ExtractMediaCopyWebLock = engine::GetVariable("COPYWEBLOCK");
    extract->ExtractMediaFileMoves = globals.database.mediaFileMoves;
    const bool cancelled =
        WaitForMediaWorker(*extract, kExtractMediaTimer, [&] { StartExtractMedia(extract); });
    // The password copy in the run object is overwritten with zeros once the worker has returned.
    extract->ExtractMediaPassword.assign(extract->ExtractMediaPassword.size(), '\0');
    const bool stopped = cancelled || extract->abandoned || VariableTrue("PELK_IsCancelled");
    if (extract->ExtractMediaResult && !stopped) return ExtractEnd::kPlaced;
    // The partial media folder is removed before either raising or retrying.
    RemoveMediaFolder(dataFolder, request.blockName);
    if (stopped) Fail(utils::msgExtractDataFailed);
    bool download = false;
    if (globals.silentMode || !GetMediaRetryQuestions().AskRetryExtract(download)) {
      // Besides raising, the run is marked cancelled in PELK_IsCancelled.
      engine::SetVariable("PELK_IsCancelled", "TRUE", "GrabMediaEx Extract Failure Cancel Trickle");
      Fail(utils::msgExtractDataFailed);
    }
    if (download) {
      // Deleting the downloaded archive makes the next pass fetch it again. A rejected local
      // archive is instead recorded, in upper case to match FindLocalMediaArchive's comparison, so
      // the next pass passes it over.
      if (localArchive.empty())
        ::unlink(request.archive.c_str());
      else
        state.usedLocalMedia.push_back(utils::UpperCase(localArchive));
      return ExtractEnd::kDownloadAgain;
    }
    // RemoveMediaFolder took the folder away, so it is made again before the next extraction.
    utils::ForceDirectories(MediaFolderOf(dataFolder, request.blockName));
  }
}

void CopyOfflineBlock(engine::ScriptRun& run, const std::string& mediaFolder) {
  // Offline media whose extraction was deferred is extracted first; a failure there is a failed
  // copy.
  if (run.deferredExtraction && !ExtractOfflineMedia(run, false, false))
    Fail(utils::msgCopyDataFailed);
  const engine::EngineGlobals& globals = engine::Globals();
  utils::ForceDirectories(mediaFolder);
  auto copy = std::make_shared<CopyMediaRun>();
  copy->CopyMediaSource = globals.localDataFolder;
  copy->CopyMediaDestination = globals.dataFolder;
  copy->CopyMediaCopyWebLock = engine::GetVariable("COPYWEBLOCK");
  copy->CopyMediaSetupArchive = engine::GetVariable("SFXPATH") + engine::GetVariable("SFXFILE");
  // Only the copy's result and the abandoned flag decide the outcome; the wait's own answer is not
  // used.
  WaitForMediaWorker(*copy, kCopyMediaTimer, [&] { StartCopyMedia(copy); });
  if (copy->CopyMediaResult && !copy->abandoned) return;
  RemoveMediaFolder(globals.dataFolder, kOfflineBlock);
  Fail(utils::msgCopyDataFailed);
}

// One loop instead of the acquisition calling itself again after a fresh download was asked
// for: each pass looks at the media folder anew.
bool GrabMedia(engine::ScriptRun& run, const MediaBlockRequest& request,
               MediaAcquisitionState& state) {
  // During a removal nothing is fetched, and the block counts as available.
  if (VariableTrue("REMOVE")) return true;
  for (;;) {
    const std::string dataFolder = engine::Globals().dataFolder;
    const std::string mediaFolder = MediaFolderOf(dataFolder, request.blockName);
    if (utils::IsFolder(mediaFolder)) {
      // A marker named after the revision code means an earlier pass or run finished this block.
      if (utils::IsRegularFile(mediaFolder + engine::Globals().database.revisionCode)) return true;
      // A media folder without a marker is left over from an unfinished run and is emptied.
      EmptyMediaFolder(dataFolder, request.blockName);
    }
    // Until its marker is written the block is unfinished: a run ended by a signal leaves no
    // media folder behind.
    const utils::ScopedExitCleanUpFolder unfinished(mediaFolder);
    if (request.blockName == kOfflineBlock) {
      CopyOfflineBlock(run, mediaFolder);
    } else {
      const std::string local =
          FindLocalMediaArchive(utils::FileNameOf(request.archive), state.usedLocalMedia);
      // A download happens only when there is no usable local archive.
      if (local.empty()) Download(request, state);
      if (Extract(request, state, local) == ExtractEnd::kDownloadAgain) {
        // After a failed extraction, the fresh download starts from the beginning instead of
        // resuming.
        state.resume = false;
        continue;
      }
    }
    WriteBlockMarker(mediaFolder);
    return true;
  }
}

}  // namespace

std::string LocalMediaBaseFolder() {
  // GPOPATH takes priority over SFXPATH; the first non-empty one is used as given.
  for (const char* name : {"GPOPATH", "SFXPATH"}) {
    const std::string given = engine::GetVariable(name);
    if (!given.empty()) return utils::IncludeDelimiterIfAny(given);
  }
  std::string folder = engine::GetVariable("EXEDIR");
  // Each pass drops one trailing name, so .../S.app/Contents/MacOS/ becomes the folder holding
  // S.app.
  for (int level = 0; level < 3; ++level)
    folder = utils::FolderPartOf(utils::ExcludeDelimiter(folder));
  return utils::IncludeDelimiterIfAny(folder);
}

std::string FindLocalMediaArchive(const std::string& archiveName,
                                  const std::vector<std::string>& usedLocalMedia) {
  // A name carrying path parts is never looked up.
  if (!utils::IsPlainPathComponent(archiveName)) return "";
  std::string path = LocalMediaBaseFolder() + archiveName;
  if (!utils::IsRegularFile(path)) {
    path.clear();
    // The first mounted disk image holding the archive, in list order, is used.
    for (const std::string& folder : ListMountedDiskImages())
      if (utils::IsRegularFile(folder + archiveName)) {
        path = folder + archiveName;
        break;
      }
  }
  if (path.empty()) return "";
  // The comparison with the rejected archives ignores case, since both sides are in upper case.
  const std::string upper = utils::UpperCase(path);
  if (std::find(usedLocalMedia.begin(), usedLocalMedia.end(), upper) != usedLocalMedia.end())
    return "";
  return path;
}

bool AcquireMediaBlock(engine::ScriptRun& run, const MediaBlockRequest& request,
                       MediaAcquisitionState& state) {
  // The worker-active state stays set until the call returns or raises.
  engine::WorkerActiveScope active;
  CheckMediaBlockName(request.blockName);
  // The data folder is switched before GrabMedia reads it.
  if (engine::Globals().database.buildMode == kWebMediaInEngineCache) UseEngineCacheDataFolder(run);
  return GrabMedia(run, request, state);
}

}  // namespace native
