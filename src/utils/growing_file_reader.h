#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "utils/regular_file_reader.h"

namespace utils {

// Reads a file from its start while another process is still writing it in order (the
// archiver unpacking it): at the end of what is written so far it waits for more, until it is
// told that the writer has ended. Zero bytes at the end of what it finds count as not yet
// written while the writer runs (a writer may set the file's length first). Such a writer's
// bytes may show up out of order to a reader, so a read that ever held zeros back does not count
// as the whole file. Reading and telling happen on different threads.
class GrowingFileReader {
 public:
  GrowingFileReader(std::string path, size_t maxBytes);

  // Any thread: the writer has ended, successfully or not. Wakes a waiting Read at once.
  void WriterEnded(bool succeeded);

  // Reading thread: up to size bytes; 0 at the file's end once the writer has succeeded. Waits
  // while the file does not exist yet or has nothing more and the writer still runs. Raises
  // IoError as RegularFileReader does, also when the writer failed or ended before the file
  // was there.
  size_t Read(char* buffer, size_t size);

  // Reading thread, after Read answered 0: whether the file at the path is still the one that
  // was read and holds exactly the bytes read (not replaced or cut short meanwhile), and no
  // zeros were held back while the writer ran.
  bool ReadWholeFile() const;
  // Reading thread, for a read that stopped before the file's end: whether the file at the path
  // is still the one that was read, at least as long as what was read, and no zeros were held
  // back while the writer ran.
  bool ReadStartOfFile() const;

 private:
  enum class Writer { kRunning, kSucceeded, kFailed };
  // Waits a moment for the writer to end; a waiting read then looks at the file again.
  void WaitForChange();
  // The size of the file now at the path when it is still the one read and no zeros were held
  // back; none otherwise.
  std::optional<size_t> SizeOfSameFile() const;

  std::string path_;
  size_t maxBytes_;
  std::unique_ptr<RegularFileReader> file_;
  size_t bytesRead_ = 0;
  bool heldBackZeros_ = false;
  std::mutex mutex_;
  std::condition_variable ended_;
  Writer writer_ = Writer::kRunning;
};

}  // namespace utils
