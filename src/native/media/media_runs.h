#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/worker_run.h"

// One run each of the media workers: the inputs the acquisition copies in before the start, the
// results its done routine writes on the main thread.
namespace native {

struct GrabMediaRun : ui::WorkerRun {
  std::vector<std::string> GrabMediaUrls;  // tried in order
  std::string GrabMediaTarget;             // the block's archive
  std::string GrabMediaParam1, GrabMediaParam2, GrabMediaParam3, GrabMediaParam4;
  bool GrabMediaResume = true;
  std::string GrabMediaCaption;  // "Downloading Web Media: <block>"
  std::string GrabMediaPlugin;   // path of a download plug-in library; empty for none
  std::string GrabMediaPluginExtra;
  std::intptr_t GrabMediaWindowHandle = 0;
  bool GrabMediaResult = false;
  std::string GrabMediaError;  // why the last download failed
};

struct ExtractMediaRun : ui::WorkerRun {
  std::string ExtractMediaArchive;
  std::string ExtractMediaDestination;  // the data folder, with a trailing "/"
  std::string ExtractMediaPassword;
  bool ExtractMediaLocalCopy = false;   // a local copy is never deleted; a download is, once placed
  std::string ExtractMediaCaption;      // "Extracting Web Media: <block>"
  bool ExtractMediaCopyFiles = false;   // place by copying instead of moving
  std::string ExtractMediaCopyWebLock;  // COPYWEBLOCK: a folder that gets a copy of the archive
  std::vector<std::string> ExtractMediaFileMoves;  // archive name, file, sub-folder, ...
  bool ExtractMediaResult = false;
  bool ExtractMediaRetryable = false;
};

struct CopyMediaRun : ui::WorkerRun {
  std::string CopyMediaSource;        // the local data folder
  std::string CopyMediaDestination;   // the data folder
  std::string CopyMediaCopyWebLock;   // COPYWEBLOCK
  std::string CopyMediaSetupArchive;  // SFXPATH + SFXFILE, copied there too
  bool CopyMediaResult = false;
};

struct DirectDeleteRun : ui::WorkerRun {
  bool DirectCompressResult = false;  // what the delete worker reports as its own
  bool DirectDeleteResult = false;
};

}  // namespace native
