#pragma once

#include <string>
#include <vector>

#include "engine/hosts/media_host.h"

// Making a media block's files available in the data folder before the lines that need them
// run: from a local copy of its archive or a download, then extracted and placed; the offline
// block is copied from the setup's own media. Main thread.
namespace native {

using engine::MediaAcquisitionState;
using engine::MediaBlockRequest;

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
