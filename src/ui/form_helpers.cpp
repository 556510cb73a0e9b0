/*
 * Each function forwards to the member of the same name on the object Services() answers.
 */
#include "ui/form_helpers.h"

#include "ui/ui_services.h"

namespace ui {

void HideBitBtnGlyphs() { Services().HideBitBtnGlyphs(); }

int FormClientTopOffset(WindowHandle form) { return Services().FormClientTopOffset(form); }

void ApplyWindowEffect(WindowHandle form) { Services().ApplyWindowEffect(form); }

void ResizeWindowEffect(WindowHandle form) { Services().ResizeWindowEffect(form); }

}  // namespace ui
