#pragma once

namespace ui::qt {

// Makes the Qt window backend the one that ui::Services() creates once a window must appear and
// a display exists. Call it on the main thread, before the first box.
void RegisterQtBackend();

}  // namespace ui::qt
