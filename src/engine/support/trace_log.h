#pragma once

#include <string>
#include <string_view>

// The trace log: one line per traced step, each written to the kernel before the call returns
// (one write to a file kept open while its name stays), so that the log survives whatever
// happens to the process afterwards.
namespace engine {

// The file named by "/l=", later by LOGGED; empty means no log.
void SetLogFileName(const std::string& path);
std::string LogFileName();

// Whether a log is named, so that a loop over many items can skip building lines nobody keeps.
bool TraceLogWanted();

// Appends line + LF. The first write of a run empties the file; a later write to a file that
// does not exist yet (LOGGED changed) creates it. Only a regular file is written (never through
// a link). A failed write is dropped: the trace log never ends a setup.
void WriteSetupLog(std::string_view line);

// Leaves the reason a run fails where its user finds it: one trace line (line breaks written
// "$NEWLINE$"), or, when the run keeps no trace log or the line cannot be written there, the line
// without its indentation on standard error.
void ReportFailureReason(std::string_view line);

// Forget the log of this run (the next write is a first write again).
void ResetTraceLog();

}  // namespace engine
