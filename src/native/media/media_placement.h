#pragma once

#include <string>
#include <vector>

#include "utils/file_writer.h"

// Placing the files of an extracted media block into the data folder, as the setup database's
// move entries say (triplets: archive name, file inside the archive's top folder, target
// sub-folder of the data folder).
namespace native {

enum class PlacementOutcome {
  kPlaced,
  kFailed,             // a file could not be copied in copy mode, even with retries
  kRestartInCopyMode,  // a rename failed again in move mode: place everything by copying
};

struct PlacementJob {
  std::string extracted;    // the extraction folder, without a trailing "/"
  std::string archiveName;  // the archive's name without folder and extension
  std::string destination;  // the data folder, with a trailing "/"
  const std::vector<std::string>* moves = nullptr;
  bool copyFiles = false;
  // Gets every file and folder placed (and every folder made for them): the block is complete
  // only once they are durable.
  utils::SyncPoint* written = nullptr;
};

// Places the files of the job's archive, in list order. Move mode renames each file (a file
// that two entries name is copied back from its first target before it moves again); copy mode
// copies. After the first failure every placement gets retries. A file is taken only from
// inside the extraction folder, through no link, and only to inside the data folder: an entry
// that would leave either fails like a file that cannot be placed.
PlacementOutcome PlaceMediaFiles(const PlacementJob& job);

// Moves the folder bags (sub-folders "FileBag..." of the archive's top folder) to the data
// folder + archive name + "/" + bag name, each whole to the job's sync point; answers false at
// the first that cannot be moved.
bool MoveFolderBags(const PlacementJob& job);

}  // namespace native
