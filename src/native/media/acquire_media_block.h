#pragma once

#include <string>
#include <vector>

namespace engine {
class ScriptRun;
}

// Making a media block's files available in the data folder before the lines that need them
// run: from a local copy of its archive or a download, then extracted and placed; the offline
// block is copied from the setup's own media. Main thread.
namespace native {

// What a "Web Media Block" line prepares for one block.
struct MediaBlockRequest {
  std::string blockName;          // a folder of the data folder, e.g. "Part1/" or "OFFLINE/"
  std::vector<std::string> urls;  // tried in order
  std::string archive;            // where a download goes: the data folder + name + ".7zip"
  std::string password;           // for the archiver; never traced or shown
  std::string plugin;             // a download plug-in library; empty for none
  std::string pluginExtra;
};

// Kept for the whole run, carried from one block to the next.
struct MediaAcquisitionState {
  std::string text1, text2, text3, text4;   // handed to the downloader
  bool resume = true;                       // changed by the download question
  std::vector<std::string> usedLocalMedia;  // rejected local archives, upper-cased
};

// Answers true once the block is complete (its marker, an empty file named after the revision
// code, lies in its media folder), also when REMOVE is set (nothing is fetched then). Raises
// utils::RuntimeError with the message to show when the block cannot be had: a bad block name,
// a download or an extraction given up, the offline copy failed. Keeps the worker-active state
// set for the whole call. In a web build the data folder is the revision's folder of the engine
// cache; blocks fetched into an earlier one are moved there first.
bool AcquireMediaBlock(engine::ScriptRun& run, const MediaBlockRequest& request,
                       MediaAcquisitionState& state);

// The base folder a local archive is looked for in: GPOPATH or SFXPATH as given, else the folder
// three levels above EXEDIR (the one holding the setup bundle); with a trailing "/".
std::string LocalMediaBaseFolder();

// The local copy of the archive to use (base folder, else the first mounted disk image's folder
// that holds it); empty when there is none or it was rejected in this run.
std::string FindLocalMediaArchive(const std::string& archiveName,
                                  const std::vector<std::string>& usedLocalMedia);

}  // namespace native
