#pragma once

#include <string>
#include <vector>

// Where the runtime itself lies. The executable sits in X.app/Contents/MacOS/, but the runtime
// treats X.app/Contents/Library/ as its own folder (payload, archiver, media folders).
namespace utils {

// Keeps a copy of the process arguments; called once by the entry point before anything else.
void SetProcessArguments(int argc, const char* const* argv);
const std::vector<std::string>& ProcessArguments();  // argument 0 included

// Argument i unchanged for i > 0. For i = 0 the path the program was started by, made absolute
// without resolving links (/proc/self/exe when argv[0] names no path), with every
// "/MacOS/zeltstub" (any case) replaced by "/Library/zeltstub". Empty for a missing argument.
std::string StubParamStr(int i);
int ProcessArgumentCount();  // the count of arguments 1 to n

// Sets LibraryFolder: the folder of StubParamStr(0), or, when "zelt.lib" is not there, the
// folder three levels up (the one that holds the X.app bundle).
void MutilsInitialization();
const std::string& LibraryFolder();  // with trailing "/"

// The folder of the project a setup was built from; the runtime never has one, so it is empty.
const std::string& ProjectFolder();

// Puts a folder of the test's own in place of LibraryFolder ("/" is appended when missing).
void SetLibraryFolderForTesting(const std::string& folder);

// The user's temporary folder with a trailing "/": $TMPDIR when set and not empty, else /tmp.
std::string TempFolder();

}  // namespace utils
