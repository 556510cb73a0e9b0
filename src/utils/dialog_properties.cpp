/*
 * Tells whether a dialog property name is to be skipped. A name is skipped when it equals a listed
 * name exactly, or when it contains a listed part anywhere. Both comparisons are case-sensitive.
 */
#include "utils/dialog_properties.h"

#include <algorithm>
#include <iterator>

namespace utils {
namespace {

constexpr std::string_view kSkippedNames[] = {
    "HotTrackColor",
    "HotTrackColorType",
    "HotTrack",
    "DisabledColor",
    "LightTextStyle",
    "HighlightColor",
    "TextHighlightColor",
    "TextShadowColor",
    "TextShadowDepth",
    "TextStyle",
    "UseCustomGlyphs",
    "WinMaskColor",
    "About",
    "AllowGrayed",
    "CustomGlyphs",
    "DefaultMonitor",
    "OldCreateOrder",
    "PrintScale",
    "Scaled",
    "Action",
    "Anchors",
    "Constraints",
    "DragKind",
    "DockSite",
    "HelpKeyword",
    "HelpType",
    "DragCursor",
    "DragMode",
    "PopupMenu",
    "HelpContext",
    "UseDockManager",
    "ActiveControl",
    "HelpFile",
    "KeyPreview",
    "Menu",
    "ObjectMenuItem",
    "WindowMenu",
    "ModalResult",
    "IntegralHeight",
    "ItemHeight",
    "Locked",
    "Ctl3D",
    "Tag",
    "VisitedMaxCount",
    "ServerRoot",
    "ImageCacheCount",
    "HistoryMaxCount",
};

// Parts match as substrings anywhere in the name, not only as prefixes: "OnClick", "TabOrder" and
// "ShowHint" are all skipped.
constexpr std::string_view kSkippedParts[] = {
    "On", "Scroll", "Parent", "Ime", "OEM", "Hint", "Frame", "Tab", "Images", "Folder",
};

}  // namespace

bool IsSkippedDialogProperty(std::string_view name) {
  if (std::find(std::begin(kSkippedNames), std::end(kSkippedNames), name) !=
      std::end(kSkippedNames)) {
    return true;
  }
  // Runs only when the exact lookup found nothing; the first part found ends the search.
  return std::any_of(
      std::begin(kSkippedParts), std::end(kSkippedParts),
      [name](std::string_view part) { return name.find(part) != std::string_view::npos; });
}

}  // namespace utils
