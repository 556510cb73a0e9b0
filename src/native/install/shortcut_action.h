#pragma once

#include <string>
#include <vector>

namespace native {

class NativeThread;

// "Create Shortcut": with arguments a launcher bundle at folder/name.app, else a symbolic link at
// folder/name to the target (fields: name, second text, folder, target, arguments, working
// folder, icon, hot key, window state). A file in a link's way is put aside for a rollback; each
// link made is remembered for the shell refresh.
bool CreateShortcutAction(NativeThread& thread, const std::vector<std::string>& record);

}  // namespace native
