/*
 * Holds the helpers the adapters share and picks each control's adapter from its class.
 */
#include "ui/qt/qt_control_adapter.h"

#include "ui/model/component.h"

namespace ui::qt {

using namespace model;

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string PropertyOr(const Component& c, std::string_view name, std::string fallback) {
  // Classes without the property yield the fallback, so adapters can read optional properties
  // without checking first.
  return c.HasProperty(name) ? c.Get(name) : fallback;
}

// The checks run in order and the first match wins, so the earlier class tests decide for a
// control that would match several.
const ControlAdapter& AdapterFor(const Control& c) {
  if (Is<TImage>(c)) return ImageAdapter();
  if (Is<TLabel>(c) || Is<TStaticText>(c) || Is<TFileLabel>(c)) return LabelAdapter();
  if (Is<TEdit>(c) || Is<TMaskEdit>(c) || Is<TLabeledEdit>(c)) return EditAdapter();
  if (Is<TMemo>(c)) return MemoAdapter();
  if (Is<TButton>(c) || Is<TBitBtn>(c) || Is<TSpeedButton>(c)) return ButtonAdapter();
  if (Is<TCheckBox>(c)) return CheckBoxAdapter();
  if (Is<TRadioButton>(c)) return RadioButtonAdapter();
  if (Is<TListBox>(c)) return ListBoxAdapter();  // check list boxes are list boxes
  if (Is<TComboBox>(c)) return ComboBoxAdapter();
  if (Is<TProgressBar>(c)) return ProgressBarAdapter();
  if (Is<TTrackBar>(c)) return TrackBarAdapter();
  if (Is<TTreeView>(c)) return TreeViewAdapter();
  if (Is<TShellTreeView>(c)) return ShellTreeAdapter();
  if (Is<TPanel>(c)) return PanelAdapter();
  if (Is<TGroupBox>(c)) return GroupBoxAdapter();
  if (Is<TPageControl>(c)) return PageControlAdapter();
  if (Is<TTabSheet>(c)) return TabSheetAdapter();
  if (Is<TShape>(c)) return ShapeAdapter();
  // Bevels, scroll boxes and any class not matched above fall through to the frame adapter.
  return FrameAdapter();
}

}  // namespace ui::qt
