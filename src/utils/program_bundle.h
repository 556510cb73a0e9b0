#pragma once

#include <string>

// Where the program file itself lies, and the bundle around it (X.app/Contents/MacOS/<program>).
namespace utils {

// The folder of the running program file, with a trailing "/"; empty when it cannot be found.
std::string ProgramFolderPath();

// The Info.plist of the bundle that holds the program (Contents/Info.plist).
std::string ProgramInfoPlistPath();

// The CFBundleIdentifier of that Info.plist; empty when there is none.
std::string GetBundleIdentifier();

// The folder that holds the program's bundle, with a trailing "/".
std::string BundleParentFolder();

// For a program folder ending in "/": ".app/Contents/MacOS/" removed, then the folder part up
// to the last "/" ("/Apps/Foo.app/Contents/MacOS/" gives "/Apps/", "/usr/bin/" stays).
std::string BundleParentFolderOf(const std::string& programFolder);

}  // namespace utils
