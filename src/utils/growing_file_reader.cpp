#include "utils/growing_file_reader.h"

#include <sys/stat.h>

#include <chrono>
#include <utility>

#include "utils/errors.h"

namespace utils {
namespace {

// How long a read waits before it looks at the file again: the archiver writes a piece every few
// milliseconds, and its end wakes the reader at once.
constexpr auto kLookAgain = std::chrono::milliseconds(1);

}  // namespace

GrowingFileReader::GrowingFileReader(std::string path, size_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

void GrowingFileReader::WriterEnded(bool succeeded) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    writer_ = succeeded ? Writer::kSucceeded : Writer::kFailed;
  }
  ended_.notify_all();
}

void GrowingFileReader::WaitForChange() {
  std::unique_lock<std::mutex> hold(mutex_);
  ended_.wait_for(hold, kLookAgain, [this] { return writer_ != Writer::kRunning; });
}

size_t GrowingFileReader::Read(char* buffer, size_t size) {
  for (;;) {
    // The writer's state is taken before the read: after a success, a read that then finds
    // nothing more is at the file's true end.
    Writer writer;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      writer = writer_;
    }
    if (writer == Writer::kFailed) throw IoError("The writer of \"" + path_ + "\" failed");
    if (!file_) {
      struct stat info {};
      if (writer == Writer::kRunning && ::stat(path_.c_str(), &info) != 0) {
        WaitForChange();
        continue;
      }
      file_ = std::make_unique<RegularFileReader>(path_, maxBytes_);
    }
    size_t n = file_->Read(buffer, size);
    if (writer == Writer::kRunning) {
      // Zeros at the end of a piece may be room the writer has set aside but not yet written:
      // they are read again later. Even then the bytes before them may not all be written yet
      // (one write's bytes can show up out of order), so such a read is not trusted as whole.
      // A writer that appends (the archiver) shows nothing before it is written.
      const size_t held = n;
      while (n > 0 && buffer[n - 1] == '\0') --n;
      if (held > n) heldBackZeros_ = true;
      file_->Unread(held - n);
    }
    bytesRead_ += n;
    if (n > 0 || writer == Writer::kSucceeded) return n;
    WaitForChange();
  }
}

std::optional<size_t> GrowingFileReader::SizeOfSameFile() const {
  struct stat now {};
  if (!file_ || heldBackZeros_ || ::stat(path_.c_str(), &now) != 0) return std::nullopt;
  const struct stat& read = file_->InfoAtOpen();
  if (now.st_dev != read.st_dev || now.st_ino != read.st_ino) return std::nullopt;
  return static_cast<size_t>(now.st_size);
}

bool GrowingFileReader::ReadWholeFile() const { return SizeOfSameFile() == bytesRead_; }

bool GrowingFileReader::ReadStartOfFile() const {
  const std::optional<size_t> size = SizeOfSameFile();
  return size && *size >= bytesRead_;
}

}  // namespace utils
