#pragma once

#include <string>
#include <vector>

// The relaunch of a setup that needs administrator rights: the second run must see what the
// first one saw (paths relative to the same folder, the same user, home and temporary folder).
namespace stub {

// The environment entry that carries the relaunch marker.
constexpr const char* kRelaunchMarkerVariable = "ZELTSTUB_RELAUNCH_MARKER";

// The process arguments for the relaunch: unchanged, except that the "/l=" and "/m=" switches
// that the run reads get their values made absolute against currentFolder.
std::vector<std::string> RelaunchArguments(const std::vector<std::string>& arguments,
                                           const std::string& currentFolder);

// Runs program with arguments and administrator rights, waits for it and answers the exit code
// the first run ends with: the elevated run's own, 11 when it ended on a signal, and
// kExitElevationRefused when it never started. Whether it started is told by a marker the
// elevated run prints first (AnnounceRelaunchedRun), never by its exit code, which may be any.
int RelaunchAsAdministrator(const std::string& program, const std::vector<std::string>& arguments);

// First thing in every run: a run started by RelaunchAsAdministrator prints its marker and
// answers true. Such a run never relaunches again, even when it did not get root rights (an
// elevation that does not give them would otherwise relaunch without end).
bool AnnounceRelaunchedRun();

}  // namespace stub
