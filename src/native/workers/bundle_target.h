#pragma once

#include <string>

namespace native {

// True when the path ends with ".app", letter case ignored.
bool IsAppBundle(const std::string& path);

// The program an application bundle runs: Contents/MacOS/ + the bundle's name when that file
// exists; else the only executable regular file of Contents/MacOS/; else the name that
// Contents/Info.plist gives after its CFBundleExecutable key (refused when it holds "/", so it
// cannot point outside the folder); else Contents/MacOS/ + the bundle's name.
std::string ResolveBundleTarget(const std::string& bundle);

}  // namespace native
