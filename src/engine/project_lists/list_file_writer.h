#pragma once

#include <cstddef>
#include <string>

#include "engine/project_lists/build_settings.h"

// Writes a folder of setup files with its "$"-separated list file: the project script, the
// dialog files and their rules files, the side files the ".baggage" files name, and the build
// settings. Main thread only; the lists live from TakeBuildSettings to WriteMediaListFile.
namespace engine {

enum class WriterList {
  Files = 1,         // copied and named in the files section
  SideFiles = 2,     // copied and named in the side-files section
  Third = 3,         // kept, never written
  Fourth = 4,        // kept, never written
  RuntimeFiles = 5,  // named as they stand after S41
};

// Starts a list file: copies the settings (RuntimeError when one does not fit the file) and
// makes the five lists, empty.
void TakeBuildSettings(const BuildSettings& settings);
void SetProjectScriptFile(const std::string& path);
// Adds a dialog file and its rules file (path + ".qonf"); "\" in the path becomes "/".
void AddDialogFileEntry(const std::string& path);
void AddWriterListEntry(WriterList list, const std::string& entry);
void ClearWriterList(WriterList list);

// Writes the list file and copies every file it names into the list file's folder, then ends
// the lists. A file that cannot be copied raises IoError naming it, and the list file is not
// written then. A side file names its file on its first line (in the entry's folder when it
// names no folder); it is rewritten to hold only that name.
void WriteMediaListFile(const std::string& listFilePath, size_t emptyLineCount);

}  // namespace engine
