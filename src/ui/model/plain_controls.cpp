// Registries of the controls whose state is plain properties.
#include "ui/model/standard_classes.h"

namespace ui::model {
namespace {

using K = PropertyKind;

// Returns the new property so a caller can hang an after_change on Caption, as TLabel does.
PropertyInfo& AddCaption(ClassInfo& info) { return info.Add("Caption", K::Text); }

// Returns the new property so a class can change its default, as TPanel does with taCenter.
PropertyInfo& AddAlignment(ClassInfo& info) {
  return info.AddIdentifier("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"});
}

// Buttons keep the button face rather than their parent's colour.
void AddButtonParts(ClassInfo& info) {
  // With ParentColor False by default, Color reads the control's own value instead of its
  // parent's.
  info.SetDefault("ParentColor", "False");
  AddCaption(info);
  info.Add("Default", K::Boolean, "False");
  info.Add("Cancel", K::Boolean, "False");
  info.Add("ModalResult", K::Text, "0");  // a number or an mrXxx name, as the designer wrote it
  info.AddEvent("OnClick");
}

void AddGlyphParts(ClassInfo& info) {
  // DecodePictureData reads this hex as a picture without a class name.
  info.Add("Glyph.Data", K::Binary);
  info.AddIdentifier("Layout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  info.Add("Spacing", K::Integer, "4");
  info.Add("Margin", K::Integer, "-1");
  info.Add("NumGlyphs", K::Integer, "1");
}

// Text boxes: Text fires OnChange. They keep a window colour of their own.
void AddEditParts(ClassInfo& info) {
  // TEdit, TMaskEdit and TLabeledEdit are all built from these parts, so a change here reaches all
  // three.
  info.SetDefault("ParentColor", "False");
  // Text changes raise OnChange through fires, so every text box class gets that link from this
  // one line.
  info.Add("Text", K::Text).fires = {"OnChange"};
  info.Add("MaxLength", K::Integer, "0");
  info.Add("ReadOnly", K::Boolean, "False");
  // "#0" is kept as written, since PasswordChar is a Text property and is not parsed as a number.
  info.Add("PasswordChar", K::Text, "#0");
  info.AddIdentifier("CharCase", {"ecNormal", "ecUppercase", "ecLowercase"});
  info.Add("NumbersOnly", K::Boolean, "False");
  info.Add("TextHint", K::Text);
  AddAlignment(info);
  info.AddEvent("OnChange");
  info.AddEvent("OnClick");
}

// `max` is the class's default Max as text: 10 for a track bar, 100 for progress bars and
// up-downs. `fires` lists the events a Position change raises, and it is empty where there are
// none.
void AddRangeParts(ClassInfo& info, const std::string& max, std::vector<std::string> fires) {
  // Position stays within Min..Max; a new Min or Max moves Position along.
  PropertyInfo& position = info.Add("Position", K::Integer, "0");
  position.fires = std::move(fires);
  // Rewrites the incoming text before it is stored. With Min 0 and Max 10, "15" becomes "10" and
  // "-3" becomes "0". Spellings go through ParseIntegerText, so "$F" also becomes "10". If Min is
  // above Max, Position always becomes Min.
  position.adjust = [](const Component& c, const std::string& text) {
    std::int64_t value = ParseIntegerText(text);
    return std::to_string(std::max(c.GetInt("Min"), std::min(c.GetInt("Max"), value)));
  };
  // Setting Position to its own text runs adjust again against the new bounds; for example,
  // lowering Max from 10 to 5 turns a Position of 8 into 5.
  auto reclamp = [](Component& c) { c.Set("Position", c.Get("Position")); };
  info.Add("Max", K::Integer, max).after_change = reclamp;
  // Min defaults to 0 for each range class, so the starting range is 0..10 or 0..100.
  info.Add("Min", K::Integer, "0").after_change = reclamp;
}

}  // namespace

// Defines NameClass(), which builds the registry once with Base() as its parent class. It runs the
// braced block as a lambda on that registry, named `c`. It also defines the default constructor,
// which hands the registry to Control. The block is passed through __VA_ARGS__ so that commas
// inside it do not split the macro arguments.
#define ZELT_CLASS_INFO(Name, Base, ...)                      \
  const ClassInfo& Name##Class() {                            \
    static const ClassInfo& info = []() -> const ClassInfo& { \
      static ClassInfo registry(#Name, &Base());              \
      [](ClassInfo & c) __VA_ARGS__(registry);                \
      return registry;                                        \
    }();                                                      \
    return info;                                              \
  }                                                           \
  Name::Name() : Control(Name##Class()) {}

// Labels fit themselves to their text again whenever the text or its wrapping changes (font and
// width changes reach them through TControl).
void AdjustToText(Component& c) { static_cast<Control&>(c).AdjustToText(); }

// ShowAccelChar counts as a text change because DrawnCaption drops "&" marks only while it is
// True, which alters the drawn text.
ZELT_CLASS_INFO(TLabel, ControlClass, {
  c.SetDefault("AutoSize", "True");
  AddCaption(c).after_change = AdjustToText;
  AddAlignment(c);
  c.AddIdentifier("Layout", {"tlTop", "tlCenter", "tlBottom"});
  c.Add("WordWrap", K::Boolean, "False").after_change = AdjustToText;
  c.Add("Transparent", K::Boolean, "True");
  c.Add("ShowAccelChar", K::Boolean, "True").after_change = AdjustToText;
  c.Add("FocusControl", K::Reference);
  c.AddEvent("OnClick");
  c.AddEvent("OnDblClick");
})

// The Caption is what the label shows: FileName shortened to the width.
ZELT_CLASS_INFO(TFileLabel, ControlClass, {
  AddCaption(c);
  AddAlignment(c);
  c.Add("Transparent", K::Boolean, "True");
  c.Add("WordWrap", K::Boolean, "False");
  c.Add("ShowAccelChar", K::Boolean, "True");
  c.Add("FileName", K::Text).after_change = AdjustToText;
  c.Add("Separator", K::Text, "/").after_change = AdjustToText;
  c.AddIdentifier("Direction", {"drFromLeft", "drFromRight"}).after_change = AdjustToText;
  c.AddEvent("OnClick");
  c.AddEvent("OnDblClick");
})

ZELT_CLASS_INFO(TEdit, ControlClass, { AddEditParts(c); })

ZELT_CLASS_INFO(TMaskEdit, ControlClass, {
  AddEditParts(c);
  c.Add("EditMask", K::Text);
})

ZELT_CLASS_INFO(TLabeledEdit, ControlClass, {
  AddEditParts(c);
  c.Add("EditLabel.Caption", K::Text);
  c.AddIdentifier("LabelPosition", {"lpAbove", "lpBelow", "lpLeft", "lpRight"});
  c.Add("LabelSpacing", K::Integer, "3");
})

ZELT_CLASS_INFO(TButton, ControlClass, { AddButtonParts(c); })

ZELT_CLASS_INFO(TBitBtn, ControlClass, {
  AddButtonParts(c);
  AddGlyphParts(c);
  c.AddIdentifier("Kind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
                           "bkAbort", "bkRetry", "bkIgnore", "bkAll", "bkNoToAll", "bkYesToAll"});
})

ZELT_CLASS_INFO(TSpeedButton, ControlClass, {
  c.SetDefault("ParentColor", "False");
  AddCaption(c);
  AddGlyphParts(c);
  c.Add("Flat", K::Boolean, "False");
  c.Add("Down", K::Boolean, "False");
  c.Add("AllowAllUp", K::Boolean, "False");
  c.Add("GroupIndex", K::Integer, "0");
  c.AddEvent("OnClick");
})

// A check box fires OnChange and then OnClick when Checked really changes.
ZELT_CLASS_INFO(TCheckBox, ControlClass, {
  AddCaption(c);
  c.Add("Checked", K::Boolean, "False").fires = {"OnChange", "OnClick"};
  c.Add("AllowGrayed", K::Boolean, "False");
  c.AddIdentifier("State", {"cbUnchecked", "cbChecked", "cbGrayed"});
  AddAlignment(c);
  c.AddEvent("OnChange");
  c.AddEvent("OnClick");
})

// A radio button fires OnChange whenever Checked changes and OnClick only when it becomes
// checked; it then unchecks the radio buttons beside it (same parent), which fire OnChange.
ZELT_CLASS_INFO(TRadioButton, ControlClass, {
  AddCaption(c);
  PropertyInfo& checked = c.Add("Checked", K::Boolean, "False");
  checked.fires = {"OnChange"};
  checked.after_change = [](Component& self) {
    // Runs after each change of Checked, to True or to False; only the True case goes on.
    auto& radio = static_cast<Control&>(self);
    if (!radio.GetBool("Checked")) return;
    // The siblings are walked over a copy of the parent's children, and only other TRadioButtons
    // are unchecked; a radio button without a parent unchecks nothing but still fires OnClick.
    if (radio.Parent())
      for (Control* sibling : std::vector<Control*>(radio.Parent()->Children()))
        if (sibling != &radio && dynamic_cast<TRadioButton*>(sibling))
          sibling->SetBool("Checked", false);
    // OnClick comes after the siblings are cleared, so a handler sees this button as the only
    // checked one under the parent.
    radio.Fire("OnClick");
  };
  AddAlignment(c);
  c.AddEvent("OnChange");
  c.AddEvent("OnClick");
})

ZELT_CLASS_INFO(TGroupBox, ControlClass, { AddCaption(c); })

// A panel shows its caption centred, inside a raised outer bevel, unless told otherwise.
ZELT_CLASS_INFO(TPanel, ControlClass, {
  AddCaption(c);
  AddAlignment(c).default_text = "taCenter";
  c.Add("ShowCaption", K::Boolean, "True");
  for (const char* bevel : {"BevelOuter", "BevelInner"})
    c.AddIdentifier(bevel, {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  c.SetDefault("BevelOuter", "bvRaised");
  c.Add("BevelWidth", K::Integer, "1");
  c.Add("BorderWidth", K::Integer, "0");
  c.AddIdentifier("BorderStyle", {"bsNone", "bsSingle"});
  c.Add("FullRepaint", K::Boolean, "True");
  c.Add("UseDockManager", K::Boolean, "True");
  c.AddEvent("OnClick");
})

ZELT_CLASS_INFO(TShape, ControlClass, {
  c.AddIdentifier(
      "Shape", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle",
                "stSquaredDiamond", "stDiamond", "stTriangle", "stTriangleLeft", "stTriangleRight",
                "stTriangleDown", "stStar", "stStarDown"});
  c.Add("Brush.Color", K::Color, "clWhite");
  c.Add("Brush.Style", K::Identifier, "bsSolid");
  c.Add("Pen.Color", K::Color, "clBlack");
  c.Add("Pen.Width", K::Integer, "1");
  c.Add("Pen.Style", K::Identifier, "psSolid");
})

ZELT_CLASS_INFO(TBevel, ControlClass, {
  c.AddIdentifier("Shape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine",
                            "bsRightLine", "bsSpacer"});
  c.AddIdentifier("Style", {"bsLowered", "bsRaised"});
})

ZELT_CLASS_INFO(TStaticText, ControlClass, {
  AddCaption(c);
  AddAlignment(c);
  c.AddIdentifier("BorderStyle", {"sbsNone", "sbsSingle", "sbsSunken"});
  c.Add("Transparent", K::Boolean, "True");
  c.AddEvent("OnClick");
})

// A track bar's Position fires OnChange.
ZELT_CLASS_INFO(TTrackBar, ControlClass, {
  AddRangeParts(c, "10", {"OnChange"});
  c.Add("Frequency", K::Integer, "1");
  c.Add("PageSize", K::Integer, "2");
  c.Add("LineSize", K::Integer, "1");
  c.AddIdentifier("Orientation", {"trHorizontal", "trVertical"});
  c.AddIdentifier("TickStyle", {"tsAuto", "tsManual", "tsNone"});
  c.AddEvent("OnChange");
})

ZELT_CLASS_INFO(TProgressBar, ControlClass, {
  AddRangeParts(c, "100", {});
  c.Add("Step", K::Integer, "10");
  c.Add("Smooth", K::Boolean, "False");
  c.Add("BarShowText", K::Boolean, "False");
  c.AddIdentifier("Style", {"pbstNormal", "pbstMarquee"});
  c.AddIdentifier("Orientation", {"pbHorizontal", "pbVertical", "pbRightToLeft", "pbTopDown"});
})

ZELT_CLASS_INFO(TUpDown, ControlClass, {
  AddRangeParts(c, "100", {});
  c.Add("Increment", K::Integer, "1");
  c.Add("Associate", K::Reference);
  c.Add("Wrap", K::Boolean, "False");
  c.AddIdentifier("Orientation", {"udVertical", "udHorizontal"});
  c.AddEvent("OnClick");
  c.AddEvent("OnChanging");
})

ZELT_CLASS_INFO(TScrollBox, ControlClass, {
  c.AddIdentifier("BorderStyle", {"bsSingle", "bsNone"});
  for (const char* bar : {"HorzScrollBar", "VertScrollBar"}) {
    // Each bar's parts become flat dotted names such as "HorzScrollBar.Page", the same way Font.*
    // and Brush.Color are plain properties with a dot in the name.
    for (const char* part : {"Page", "Range", "Increment", "Position"})
      c.Add(std::string(bar) + "." + part, K::Integer, "0");
    c.Add(std::string(bar) + ".Visible", K::Boolean, "True");
    c.Add(std::string(bar) + ".Tracking", K::Boolean, "False");
    c.Add(std::string(bar) + ".Smooth", K::Boolean, "False");
  }
})

ZELT_CLASS_INFO(TPageControl, ControlClass, {
  c.Add("ActivePage", K::Reference);
  c.Add("TabIndex", K::Integer, "-1");
  c.AddIdentifier("TabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"});
  c.Add("Images", K::Reference);
  c.AddEvent("OnChange");
})

ZELT_CLASS_INFO(TTabSheet, ControlClass, {
  AddCaption(c);
  c.Add("ImageIndex", K::Integer, "-1");
  c.Add("TabVisible", K::Boolean, "True");
})

// A shell tree view's Path fires OnChange (setting it selects that folder).
ZELT_CLASS_INFO(TShellTreeView, ControlClass, {
  c.SetDefault("ParentColor", "False");
  c.Add("Path", K::Text).fires = {"OnChange"};
  c.Add("Root", K::Text);
  c.Add("ObjectTypes", K::Set, "[otFolders]");
  c.Add("HideSelection", K::Boolean, "True");
  c.Add("ReadOnly", K::Boolean, "False");
  c.Add("ShowRoot", K::Boolean, "True");
  c.AddIdentifier("FileSortType", {"fstNone", "fstAlphabet", "fstFoldersFirst"});
  c.AddEvent("OnChange");
})

ZELT_CLASS_INFO(TImage, ControlClass, {
  c.Add("Picture.Data", K::Binary);
  for (const char* flag : {"Stretch", "Center", "Proportional", "Transparent"})
    c.Add(flag, K::Boolean, "False");
  c.AddEvent("OnClick");
})

void TImage::LoadPictureFromFile(const std::string& path) {
  // The file path is kept apart from Picture.Data, so loading a file leaves the Binary property
  // unchanged; the change is reported under "Picture".
  picture_file_ = path;
  NotifyChanged("Picture");
}

#undef ZELT_CLASS_INFO

}  // namespace ui::model
