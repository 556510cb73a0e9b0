#include "engine/support/trace_log.h"

#include <mutex>

#include "utils/errors.h"
#include "utils/file_writer.h"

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
  using Writer = utils::AppendWriter;
  try {
    Writer log;
    log.Open(s.fileName, 0644, Writer::Flush::kToKernel,
             s.firstWrite ? Writer::Existing::kEmpty : Writer::Existing::kKeep);
    s.firstWrite = false;
    std::string text(line);
    text += '\n';
    log.Append(text);
    log.Close();
  } catch (const utils::IoError&) {
    // Not a regular file (a named pipe would hang the run), no room, no rights: dropped.
  }
}

void ResetTraceLog() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().fileName.clear();
  State().firstWrite = true;
}

}  // namespace engine
