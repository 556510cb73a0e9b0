#include "engine/support/trace_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace engine {
namespace {

struct TraceLogState {
  std::mutex lock;
  std::string fileName;
  bool firstWrite = true;
};

TraceLogState& State() {
  static TraceLogState state;
  return state;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void SetLogFileName(const std::string& path) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().fileName = path;
}

std::string LogFileName() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().fileName;
}

void WriteSetupLog(std::string_view line) {
  auto& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.fileName.empty()) return;
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
  if (s.firstWrite) flags |= O_TRUNC;
  int fd = ::open(s.fileName.c_str(), flags, 0644);
  if (fd < 0) return;
  s.firstWrite = false;
  std::string text(line);
  text += '\n';
  WriteAll(fd, text);
  ::close(fd);
}

void ResetTraceLog() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().fileName.clear();
  State().firstWrite = true;
}

}  // namespace engine
