#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// The state file: the feature model, the key variables and the persisted variables of a run,
// one item per line, so that a later run of the same setup starts from the same choices.
//
//   groups 1-6   feature names, states, deleted, hidden and locked marks, size pairs; each
//                group ends at a line that is exactly "$"
//   groups 7-10  TARGETDIR, ALLUSERS, STARTMENU, the data folder (one line each)
//   group 11     name and value of each persisted variable
//   groups 12-15 "PELK64WOW" and the bitness, "OVERRIDECACHE", "NATIVE_ENGINE",
//                "ANAPPLYINSTALLWASCALLED", each with its value
//
// Values are written on one line with their line breaks as "$NEWLINE$". Every write replaces
// the file atomically.
namespace utils {
class SyncPoint;
}

namespace engine {

class FeatureLists;

// What the file keeps of the run besides the model and the variables.
struct StateFileFacts {
  std::string nativeBitness = "Win32";
  bool anApplyInstallWasCalled = false;
};

// How the file is written: a file the script chose, like any other file (a link followed,
// newFileMode only for a new file), or the product's own state file in the engine cache, which
// the runtime owns: a link there is refused, and the file gets newFileMode also when it existed.
enum class StateFileKind { kScriptFile, kOwnedFile };

// Full: the whole file from the model and the variables (the data-folder line empty when
// withoutDataFolder). Otherwise only the variable part of an existing file is renewed: groups
// 1 to 10 stay as they are, and a missing file stays missing. Raises IoError when the file
// cannot be read or written (or is a refused link); the old file then stays whole. An owned file
// given a SyncPoint is replaced at that point (utils::ReplaceOwnedFile).
void SaveStateFile(const FeatureLists& model, const std::string& path, bool withoutDataFolder,
                   bool full, const StateFileFacts& facts, mode_t newFileMode = 0644,
                   StateFileKind kind = StateFileKind::kScriptFile,
                   utils::SyncPoint* later = nullptr);

struct StateFileLoad {
  enum class Outcome {
    kMissing,  // no file: nothing changed
    kLoaded,
    // Names and states of different counts, or a size without its name. Without merge nothing
    // was taken from the file; a merge took what it could (a name without a state keeps the
    // feature's state).
    kDamaged,
  };
  Outcome outcome = Outcome::kMissing;
  // Read from the file, for the caller to take over into its run.
  std::optional<std::string> nativeBitness;
  std::optional<bool> anApplyInstallWasCalled;
};

// Reads a state file. Without merge its features are appended to the model (sizes only unless
// keepSizes), and a missing file may be stood in for by the state file of a setup in the same
// folder. With merge the file's states go to the features defined already and its marks
// replace the model's. Either way the variables are defined from the file (source tag
// "LoadComponents"). Raises IoError when the file cannot be read.
StateFileLoad LoadStateFile(FeatureLists& model, const std::string& path, bool merge,
                            bool keepSizes);

}  // namespace engine
