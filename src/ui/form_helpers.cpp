#include "ui/form_helpers.h"

#include "ui/ui_services.h"

namespace ui {

void HideBitBtnGlyphs() { Services().HideBitBtnGlyphs(); }

int FormClientTopOffset(WindowHandle form) { return Services().FormClientTopOffset(form); }

}  // namespace ui
