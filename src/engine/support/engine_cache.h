#pragma once

#include <string>

// Where the engine cache lies: the per-product folders that keep the installed setup copy,
// its state file and undo logs.
namespace engine {

// The engine cache root with a trailing "/": OVERRIDECACHE when set, else the folder the
// product's redirect file names, else the application-support folder of the scope.
std::string GetEngineCacheFolder(bool allUsers);

// The redirect file of a product below the application-data root of the scope.
std::string RedirectFilePath(const std::string& productCode, bool allUsers);

// The name (no folder, no ".app") of the first setup bundle in the folder that is not a
// file-type bundle; the default when there is none.
std::string FindStubAppBundle(const std::string& folder, const std::string& defaultName);

// In a folder that holds a setup (zelt.lib, zeltstub, zeltstub.res): the first "*.dat" in name
// order with a ".par" beside it; else empty.
std::string FindStubStateFile(const std::string& folder);

// Whether the all-users engine cache serves the setup at setupPath.
bool UseAllUsersEngineCache(const std::string& setupPath);

}  // namespace engine
