#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/worker_run.h"

// Drives the console archiver "zelt.lib" that lies beside the runtime: extraction and
// compression of 7z archives, and the table of compression presets.
namespace native {

// Called with a file name and done and total counts; answers whether to go on. The archiver
// reports nothing while it runs, so the run routines accept one and never call it.
using ArchiveProgress =
    std::function<bool(const std::string& fileName, std::int64_t done, std::int64_t total)>;

// Point ArchiveToolPath at LibraryFolder + "zelt.lib" (module start) or "zeltex.lib".
void UseArchiveTool();
void UseArchiveToolEx();
const std::string& ArchiveToolPath();

// Extracts the archive into the output folder: with the stored folders when keepPaths, else
// every file straight into it; existing files overwritten when overwriteAll, else kept. True
// when the archiver exited with status 0. message is left as the caller passed it. A password
// reaches the archiver on its standard input, never on its command line. A missing archiver
// raises utils::ProcessStartError. Run by a worker, a stop request of its run ends the archiver
// (SIGTERM, then SIGKILL) and answers false. meanwhile (may be empty) runs on the calling thread
// once the archiver has started, before the wait for it: other start-up work overlaps the
// unpacking so.
bool ExtractWithArchiveTool(const std::string& archive, const std::string& password,
                            const std::string& outputFolder, bool keepPaths, bool overwriteAll,
                            std::string& message, const ArchiveProgress& progress,
                            ui::WorkerRun* worker = nullptr,
                            const std::function<void()>& meanwhile = nullptr);

// Adds the files, then (recursively) the folders to the archive, one archiver run each; a
// failing file run skips the folder run. True when the last run exited with status 0; false
// without running anything when both lists are empty; message then says why. The level is a
// number or a preset text. The list files go beside the archiver, or into the run's support
// folder where the bundle cannot be written; one that neither takes raises utils::IoError.
bool CompressWithArchiveTool(const std::string& archive, const std::string& password,
                             const std::string& level, std::string& message,
                             const std::vector<std::string>& files,
                             const std::vector<std::string>& folders,
                             const ArchiveProgress& progress, ui::WorkerRun* worker = nullptr);

// "-ssw ", the header encryption switch, the thread switch and the preset of level "0" to
// "8", each ending with a blank. Another level gets the preset of the default level "5".
std::string CompressionSwitches(const std::string& level, bool encryptHeaders);

// The level "0" to "8" whose full switch text (either header choice) equals the given text,
// ignoring case; "5" when none does.
std::string CompressionLevelOf(const std::string& switchText);

// The processors the system has online, unless a test set a count (0 puts the system back).
int ProcessorCount();
void SetProcessorCountForTesting(int count);

}  // namespace native
