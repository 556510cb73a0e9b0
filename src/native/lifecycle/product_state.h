#pragma once

#include <string>

// Whether a product is installed, as its undo logs in the engine cache tell.
namespace native {

constexpr int kProductInstalled = 5;
constexpr int kProductAbsent = 2;

// The log base of a product found through its redirect file (the user's, else, when that names
// no folder, the all-users one): the first sub-folder S of the named folder (names in order,
// links passed over) holding S/Contents/Library/zelt.lib gives S + "/Contents/Library/" +
// productCode. Empty when there is none, and for a product code that is no plain file name.
std::string ResolveIdentCacheLogBase(const std::string& productCode);

// The four undo logs exist at that base; 5 (installed) when they do, else 2 (absent).
bool ForeignNativeLogsExist(const std::string& productCode);
int QueryNativeProductState(const std::string& productCode);

// Whether this revision of the running product is installed with its logs: the four logs at
// the run's log base, and the redirect file (of the scope of the engine cache, else of the
// other one) naming a folder whose last name is the revision code. 5 when it is, else 2.
bool OwnNativeLogsInstalled(const std::string& setupFilePath);
int QueryOwnNativeProductState(const std::string& setupFilePath);

}  // namespace native
