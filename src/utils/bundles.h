#pragma once

#include <string>

// Application bundles: X.app/Contents/{MacOS/<executable>, Resources/, Info.plist, PkgInfo}.
namespace utils {

// The executable to run for a path that ends in ".app" (its first ".app", any case, at its very
// end); any other path is answered unchanged. Tried in order: Contents/MacOS/<bundle name>; the
// only executable file in Contents/MacOS/; the CFBundleExecutable of Contents/Info.plist; else
// the path itself.
std::string BundleExecutable(const std::string& path);

// Makes target.app from template.app (both given without ".app"): creates the folders, copies
// Info.plist, PkgInfo, the icon (renamed after target) and the executable (renamed after target,
// with the template's permissions), each only after the previous copy succeeded. True when all
// four copies succeeded.
bool CreateBundleSkeleton(const std::string& templatePath, const std::string& targetPath);

}  // namespace utils
