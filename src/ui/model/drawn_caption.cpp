/*
 * Strips accelerator marks from a Caption only when ShowAccelChar exists and is True; a lone
 * trailing "&" is dropped, so "a&&b&" draws "a&b".
 */
#include "ui/model/drawn_caption.h"

namespace ui::model {

std::string DrawnCaption(const Component& control) {
  std::string caption = control.Get("Caption");
  if (!control.HasProperty("ShowAccelChar") || !control.GetBool("ShowAccelChar")) return caption;
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size())
      ++i;
    else if (caption[i] == '&')
      continue;
    out += caption[i];
  }
  return out;
}

}  // namespace ui::model
