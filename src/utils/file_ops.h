#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "utils/regular_file_reader.h"
#include "utils/unique_fd.h"

// File operations the engine, the workers and the dialogs build on. Apart from the ones that
// say they raise, they answer false instead of raising.
namespace utils {

class SyncPoint;

// True when a file (not a folder) of that name exists, links followed. Otherwise, with
// tryOpen, true exactly when the path can be opened read-only (a readable folder qualifies).
bool FileExistsEx(const std::string& name, bool tryOpen);

// True when the path exists and is a named pipe (links followed).
bool IsFifo(const std::string& path);

// True when the path is a regular file (links followed): not a folder, pipe or device.
bool IsRegularFile(const std::string& path);

// True when the path is a folder (links followed).
bool IsFolder(const std::string& path);

// True when anything is at the path; a link counts itself, whether or not its target exists.
bool EntryExists(const std::string& path);

// True when the path is a regular file (links followed) that this process may execute.
bool IsExecutableFile(const std::string& path);

// Copies the contents of a regular file; the target gets the source's modification time but
// keeps its own permissions and owner. Answers true without copying when source and target are
// the same file (same text, or same device and inode). Answers false when failIfExists and the
// target exists, when the source is a named pipe or not a regular file, and when the copy fails.
// An existing target is replaced whole through a temporary file, so a failed copy leaves it as
// it was; a target that the failed copy created is removed again. Given a SyncPoint, a new
// copy is not synced on its own but added to it, its writes to the disk started (one that
// replaces a file is synced at once).
bool CopyFileEx(const std::string& source, const std::string& target, bool failIfExists,
                SyncPoint* later = nullptr);

// Copies what remains to be read from one open file into another (both positions move on),
// inside the kernel where it can. Answers false with errno set when a read or write fails.
bool CopyOpenFile(int from, int to);

// Gives target the permission bits (with set-id and sticky bits) of source; nothing happens when
// source is missing or is a link to a folder.
void CopyFileMode(const std::string& target, const std::string& source);

// Renames or moves within one volume.
bool RenameFileEx(const std::string& oldName, const std::string& newName);

// The other platform's file attributes have no meaning here: nothing changes, answers true.
bool ChangeFileAttributes(const std::string& path, int attributes);

// Removal after the process ends is not offered by this system: does nothing.
void ScheduleRemoval(const std::string& path);

// XORs the first byte of the file with value, in place and under an exclusive lock; applying it
// twice restores the file. An empty file stays as it is. Raises IoError when the file cannot be
// opened or locked, read or written.
void ToggleFirstByte(const std::string& path, unsigned char value);

// Creates the folder with all missing parents; true when it exists as a folder afterwards.
bool ForceDirectories(const std::string& path);

// The most ReadFileBytes reads unless told otherwise: far above any text, INI or database file a
// setup reads, far below what would exhaust the memory.
constexpr size_t kReadFileLimit = size_t{64} << 20;

// The whole content of a regular file (links followed unless refused) of at most maxBytes.
// Raises IoError naming the file and the reason, also for a folder, a named pipe or a device
// (never blocks on them), for a larger file and for a refused link.
std::string ReadFileBytes(const std::string& path, size_t maxBytes = kReadFileLimit,
                          RegularFileReader::Links links = RegularFileReader::Links::kFollow);

// Creates a new file readable and writable by the owner only (never an existing one, never
// through a link) and writes bytes to it. Raises IoError on any failure; a file it created is
// removed again then.
void WriteNewPrivateFile(const std::string& path, const std::string& bytes);

// The same, written a piece at a time: the file is removed again unless Close succeeds.
class NewPrivateFile {
 public:
  explicit NewPrivateFile(const std::string& path);
  ~NewPrivateFile();
  NewPrivateFile(const NewPrivateFile&) = delete;
  NewPrivateFile& operator=(const NewPrivateFile&) = delete;

  void Write(std::string_view bytes);
  void Close();

 private:
  [[noreturn]] void Fail();

  std::string path_;
  UniqueFd fd_;
  bool complete_ = false;
};

}  // namespace utils
