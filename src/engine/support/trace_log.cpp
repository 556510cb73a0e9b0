#include "engine/support/trace_log.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>

#include "utils/errors.h"
#include "utils/file_writer.h"
#include "utils/line_breaks.h"
#include "utils/text_case.h"

namespace engine {
namespace {

struct TraceLogState {
  std::mutex lock;
  std::string fileName;
  bool firstWrite = true;
  // Kept open while the name stays: every line still reaches the kernel before WriteSetupLog
  // returns (a killed run keeps it), without an open and a close per line.
  utils::AppendWriter writer;
  std::string openName;
  // Whether a name is set, readable without the lock: a hot loop skips building its lines.
  std::atomic<bool> named{false};
};

void CloseWriter(TraceLogState& s) {
  try {
    if (s.writer.IsOpen()) s.writer.Close();
  } catch (const utils::IoError&) {
  }
  s.openName.clear();
}

TraceLogState& State() {
  static TraceLogState state;
  return state;
}

// Answers whether the line reached the log.
bool AppendToLog(std::string_view line) {
  auto& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.fileName.empty()) return false;
  using Writer = utils::AppendWriter;
  try {
    if (!s.writer.IsOpen() || s.openName != s.fileName) {
      CloseWriter(s);
      s.writer.Open(s.fileName, 0644, Writer::Flush::kToKernel,
                    s.firstWrite ? Writer::Existing::kEmpty : Writer::Existing::kKeep);
      s.openName = s.fileName;
    }
    s.firstWrite = false;
    std::string text(line);
    text += '\n';
    s.writer.Append(text);
    return true;
  } catch (const utils::IoError&) {
    // Not a regular file (a named pipe would hang the run), no room, no rights: dropped.
    CloseWriter(s);
    return false;
  }
}

}  // namespace

void SetLogFileName(const std::string& path) {
  std::lock_guard<std::mutex> hold(State().lock);
  if (path != State().fileName) CloseWriter(State());
  State().fileName = path;
  State().named.store(!path.empty(), std::memory_order_relaxed);
}

std::string LogFileName() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().fileName;
}

bool TraceLogWanted() { return State().named.load(std::memory_order_relaxed); }

void WriteSetupLog(std::string_view line) { AppendToLog(line); }

void ReportFailureReason(std::string_view line) {
  // One line: the reason's line breaks (a lone CR too) are written "$NEWLINE$".
  const std::string oneLine = utils::ReplaceAll(utils::EncodeLineBreaks(line), "\r", "$NEWLINE$");
  if (AppendToLog(oneLine)) return;
  const size_t text = std::min(oneLine.find_first_not_of(' '), oneLine.size());
  std::cerr << "zeltstub: " << std::string_view(oneLine).substr(text) << std::endl;
}

void ResetTraceLog() {
  std::lock_guard<std::mutex> hold(State().lock);
  CloseWriter(State());
  State().fileName.clear();
  State().named.store(false, std::memory_order_relaxed);
  State().firstWrite = true;
}

}  // namespace engine
