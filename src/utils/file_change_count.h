#pragma once

#include <cstdint>

// A count of the changes this process made to files and folders (written, replaced, renamed,
// copied, created, deleted) or let a child process make. Readers that derive something from the
// disk remember the count and look again only when it moved, instead of asking the disk each
// time. Any thread may note a change.
namespace utils {

std::uint64_t FileChangeCount();

void NoteFileChange();

// Notes a change when the scope ends, so a reader that sees the new count also sees the change.
class FileChangeScope {
 public:
  FileChangeScope() = default;
  FileChangeScope(const FileChangeScope&) = delete;
  FileChangeScope& operator=(const FileChangeScope&) = delete;
  ~FileChangeScope() { NoteFileChange(); }
};

}  // namespace utils
