#pragma once

#include <string>
#include <vector>

namespace native {

class NativeThread;

// "Create File Type": the file-type bundle in the engine cache's revision folder (a copy of the
// runtime, the icon, PkgInfo, Info.plist and target.object naming the handler), every file
// recorded; the shell is to be refreshed afterwards (fields: type name, handler, description,
// icon, ..., 10: the extensions as comma text).
bool CreateFileTypeAction(NativeThread& thread, const std::vector<std::string>& record);

}  // namespace native
