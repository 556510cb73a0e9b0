/*
 * Keeps a product's four undo logs in memory between Open and Save, so that the folder holding
 * them can be removed and the logs written back afterwards. Open reads one file per entry of
 * kUndoLogSuffixes and equalizes the four lists. Save writes them back, repairs them and clears
 * the state. Save does nothing unless an Open has completed.
 */
#include "native/lifecycle/held_native_logs.h"

#include "native/install/undo_log.h"
#include "native/install/undo_log_lines.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/path_text.h"

namespace native {
namespace {

// Logs of a large product grow beyond what a text file of the setup may hold.
constexpr size_t kLogReadLimit = size_t{1} << 30;

}  // namespace

// open_ and base_ are set only after every read and the equalizing have succeeded, so an exception
// leaves IsOpen false.
void HeldNativeLogs::Open(const std::string& base) {
  for (size_t n = 0; n < lists_.size(); ++n)
    lists_[n] = SplitLogLines(utils::ReadFileBytes(base + kUndoLogSuffixes[n], kLogReadLimit,
                                                   utils::RegularFileReader::Links::kRefuse));
  EqualizeNativeLogLists(lists_[0], lists_[1], lists_[2], lists_[3]);
  base_ = base;
  open_ = true;
}

void HeldNativeLogs::Save() {
  if (!open_) return;
  const std::string folder = utils::FolderPartOf(base_);
  // The folder is made first because it may have been removed while the logs were held.
  if (!utils::ForceDirectories(folder)) throw utils::IoError("Cannot create the folder " + folder);
  for (size_t n = 0; n < lists_.size(); ++n) {
    std::string text;
    // Every line, the last one included, ends with a newline.
    for (const std::string& line : lists_[n]) text += line + "\n";
    utils::ReplaceOwnedFile(base_ + kUndoLogSuffixes[n], text, 0644);
  }
  RepairNativeLogs(base_);
  // Clearing the lists and open_ makes a second Save do nothing.
  lists_ = {};
  open_ = false;
}

}  // namespace native
