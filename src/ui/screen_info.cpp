/*
 * Forwards to the backend in use, choosing one on the first call.
 */
#include "ui/screen_info.h"

#include "ui/ui_services.h"

namespace ui {

ScreenInfo PrimaryScreenInfo() { return Services().PrimaryScreen(); }

}  // namespace ui
