/*
 * Turns a form file's colour text into a QColor. Text is looked up first in a table of basic,
 * extended and system colour names; anything else must look like a number and is parsed as one.
 * Numbers up to $FFFFFF are read as $00BBGGRR. Numbers from $80000000 up use their low part as an
 * index into the system role table and read that role from the application palette. Everything
 * else gives an invalid QColor.
 */
#include "ui/qt/qt_colors.h"

#include <QApplication>
#include <QPalette>
#include <cstdint>
#include <map>

#include "ui/model/property_text.h"

namespace ui::qt {
namespace {

// The system colours by index (the low byte of $800000nn), as the palette role that plays
// the same part on this desktop.
constexpr QPalette::ColorRole kSystemRoles[] = {
    QPalette::Button,           // clScrollBar
    QPalette::Window,           // clBackground
    QPalette::Highlight,        // clActiveCaption
    QPalette::Window,           // clInactiveCaption
    QPalette::Window,           // clMenu
    QPalette::Base,             // clWindow
    QPalette::Shadow,           // clWindowFrame
    QPalette::WindowText,       // clMenuText
    QPalette::Text,             // clWindowText
    QPalette::HighlightedText,  // clCaptionText
    QPalette::Window,           // clActiveBorder
    QPalette::Window,           // clInactiveBorder
    QPalette::Dark,             // clAppWorkspace
    QPalette::Highlight,        // clHighlight
    QPalette::HighlightedText,  // clHighlightText
    QPalette::Button,           // clBtnFace
    QPalette::Dark,             // clBtnShadow
    QPalette::PlaceholderText,  // clGrayText
    QPalette::ButtonText,       // clBtnText
    QPalette::WindowText,       // clInactiveCaptionText
    QPalette::Light,            // clBtnHighlight
    QPalette::Shadow,           // cl3DDkShadow
    QPalette::Midlight,         // cl3DLight
    QPalette::ToolTipText,      // clInfoText
    QPalette::ToolTipBase,      // clInfoBk
    QPalette::Window,           // (unused)
    QPalette::Link,             // clHotLight
    QPalette::Highlight,        // clGradientActiveCaption
    QPalette::Window,           // clGradientInactiveCaption
    QPalette::Highlight,        // clMenuHighlight
    QPalette::Window,           // clMenuBar
    QPalette::Window,           // clForm
};
// A system colour value is this bit plus the index, so $8000000F is index 15, clBtnFace, read from
// the Button role.
constexpr std::uint32_t kSystemColorBase = 0x80000000;

const std::map<std::string, std::uint32_t>& NamedColors() {
  // The map is filled once, by this lambda, on the first call.
  static const std::map<std::string, std::uint32_t> named = [] {
    std::map<std::string, std::uint32_t> m = {
        {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000},
        {"clOlive", 0x008080},      {"clNavy", 0x800000},    {"clPurple", 0x800080},
        {"clTeal", 0x808000},       {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},      {"clLtGray", 0xC0C0C0},  {"clDkGray", 0x808080},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0}};
    const char* system[] = {"clScrollBar",
                            "clBackground",
                            "clActiveCaption",
                            "clInactiveCaption",
                            "clMenu",
                            "clWindow",
                            "clWindowFrame",
                            "clMenuText",
                            "clWindowText",
                            "clCaptionText",
                            "clActiveBorder",
                            "clInactiveBorder",
                            "clAppWorkspace",
                            "clHighlight",
                            "clHighlightText",
                            "clBtnFace",
                            "clBtnShadow",
                            "clGrayText",
                            "clBtnText",
                            "clInactiveCaptionText",
                            "clBtnHighlight",
                            "cl3DDkShadow",
                            "cl3DLight",
                            "clInfoText",
                            "clInfoBk",
                            nullptr,
                            "clHotLight",
                            "clGradientActiveCaption",
                            "clGradientInactiveCaption",
                            "clMenuHighlight",
                            "clMenuBar",
                            "clForm"};
    // Each system name gets the base plus its position, which matches kSystemRoles entry by entry;
    // the null slot gets no name, though its number still resolves.
    for (std::uint32_t i = 0; i < std::size(system); ++i)
      if (system[i]) m[system[i]] = kSystemColorBase | i;
    return m;
  }();
  return named;
}

QColor FromColorValue(std::uint32_t value) {
  if (value >= kSystemColorBase) {
    std::uint32_t index = value - kSystemColorBase;
    // Indices past the last role, 32 and up, give an invalid colour.
    if (index >= std::size(kSystemRoles)) return {};
    return QApplication::palette().color(QPalette::Active, kSystemRoles[index]);
  }
  if (value > 0xFFFFFF) return {};  // clNone, clDefault and other special values
  // The low byte is red and the third byte is blue: clNavy, $800000, gives red 0, green 0, blue
  // 128.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace

QColor QtColorOf(const std::string& text) {
  auto found = NamedColors().find(text);
  // Names are matched exactly, case included, since the lookup is a std::map find.
  if (found != NamedColors().end()) return FromColorValue(found->second);
  // Text that is neither a known name nor starts like a number ('-', '$' or a digit) is invalid
  // without being parsed.
  if (text.empty() || !(text[0] == '-' || text[0] == '$' || (text[0] >= '0' && text[0] <= '9')))
    return {};
  std::int64_t value;
  try {
    // A parse that throws gives an invalid colour instead of an error.
    value = model::ParseIntegerText(text);
  } catch (const std::exception&) {
    return {};
  }
  // A negative number is a 32-bit system colour written with its sign.
  if (value < INT32_MIN || value > UINT32_MAX) return {};
  // The cast wraps negatives onto the system range: -2147483633 becomes $8000000F, clBtnFace.
  return FromColorValue(static_cast<std::uint32_t>(value));
}

}  // namespace ui::qt
