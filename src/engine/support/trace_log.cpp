#include "engine/support/trace_log.h"

#include <algorithm>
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
};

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
    Writer log;
    log.Open(s.fileName, 0644, Writer::Flush::kToKernel,
             s.firstWrite ? Writer::Existing::kEmpty : Writer::Existing::kKeep);
    s.firstWrite = false;
    std::string text(line);
    text += '\n';
    log.Append(text);
    log.Close();
    return true;
  } catch (const utils::IoError&) {
    // Not a regular file (a named pipe would hang the run), no room, no rights: dropped.
    return false;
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
  State().fileName.clear();
  State().firstWrite = true;
}

}  // namespace engine
