// Push buttons (plain, bitmap and speed buttons), check boxes and radio buttons.
#include <QCheckBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>

#include "ui/qt/qt_control_adapter.h"
#include "ui/qt/qt_picture.h"

namespace ui::qt {
namespace {

using namespace model;

// Serves plain, bitmap and speed buttons alike; the HasProperty checks in Apply skip the
// properties a class lacks.
class PushButton : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override {
    auto* button = new QPushButton(&parent);
    button->setAutoDefault(false);  // Return goes to the form's Default button
    return button;
  }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    QObject::connect(static_cast<QPushButton*>(&w), &QPushButton::clicked, &w, [&c, &link] {
      // Clicks while the mirror writes into the widget are not user input and fire nothing; real
      // clicks run OnClick through FromUser, so its errors reach the main loop.
      if (!link.Writing()) link.FromUser([&] { c.Fire("OnClick"); });
    });
  }
  std::vector<std::string_view> Properties() const override {
    return {"Caption", "Default", "Glyph.Data", "Flat"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& button = static_cast<QPushButton&>(w);
    if (property == "Caption") {
      button.setText(Q(c.Get("Caption")));  // "&Next": Qt reads the accelerator the same way
    } else if (property == "Default" && c.HasProperty("Default")) {
      button.setDefault(c.GetBool("Default"));
    } else if (property == "Flat" && c.HasProperty("Flat")) {
      button.setFlat(c.GetBool("Flat"));
    } else if ((property == "Glyph.Data" || property == "NumGlyphs") &&
               c.HasProperty("Glyph.Data")) {
      QPixmap glyph =
          QtGlyphOf(QtPictureOf(c.Get("Glyph.Data")), static_cast<int>(c.GetInt("NumGlyphs")));
      // Glyphs hidden for good keep their zero icon size.
      if (!glyph.isNull() && !button.iconSize().isEmpty()) button.setIconSize(glyph.size());
      // A null glyph clears any earlier icon instead of leaving it in place.
      button.setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    }
  }
};

class CheckBox : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QCheckBox(&parent); }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    QObject::connect(static_cast<QCheckBox*>(&w), &QCheckBox::clicked, &w, [&c, &link](bool on) {
      // The signal's argument is the widget's new state, written as it is into the model's
      // Checked.
      if (!link.Writing()) link.FromUser([&] { c.SetBool("Checked", on); });
    });
  }
  std::vector<std::string_view> Properties() const override { return {"Caption", "Checked"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& check = static_cast<QCheckBox&>(w);
    if (property == "Caption") check.setText(Q(c.Get("Caption")));
    if (property == "Checked") check.setChecked(c.GetBool("Checked"));
  }
};

// Arrow keys move the choice within the radio buttons of one parent, as on the desktop: the
// next one in tab order is checked (its OnClick runs as for a click) and takes the focus.
class ArrowChoosingRadio : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  std::function<void(int step)> choose;  // +1 or -1

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    int step = 0;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right) step = 1;
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left) step = -1;
    // Only bare arrow keys are taken, and only once choose is set; anything else, including Shift
    // with an arrow, gets QRadioButton's own handling.
    if (step != 0 && event->modifiers() == Qt::NoModifier && choose) {
      choose(step);
      event->accept();
      return;
    }
    QRadioButton::keyPressEvent(event);
  }
};

// The radio buttons beside `radio` (itself included) that a user can choose, in tab order.
std::vector<Control*> RadioGroupOf(Control& radio) {
  std::vector<Control*> group;
  // A parentless radio has no group, which makes choose return without acting.
  if (!radio.Parent()) return group;
  // The radio itself is kept even when hidden or disabled, so that choose can still find where it
  // stands.
  for (Control* sibling : radio.Parent()->Children())
    if (Is<TRadioButton>(*sibling) &&
        (sibling == &radio || (sibling->Visible() && sibling->Enabled())))
      group.push_back(sibling);
  // stable_sort keeps the Children() order among siblings with equal TabOrder.
  std::stable_sort(group.begin(), group.end(),
                   [](Control* a, Control* b) { return a->TabOrder() < b->TabOrder(); });
  return group;
}

class RadioButton : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override {
    auto* radio = new ArrowChoosingRadio(&parent);
    radio->setAutoExclusive(false);  // the model unchecks the siblings
    return radio;
  }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* radio = static_cast<ArrowChoosingRadio*>(&w);
    QObject::connect(radio, &QRadioButton::clicked, radio, [&c, &link, radio] {
      if (link.Writing()) return;
      link.FromUser([&] { c.SetBool("Checked", true); });
      radio->setChecked(c.GetBool("Checked"));  // a click on the checked button leaves it checked
    });
    radio->choose = [&c, &link](int step) {
      std::vector<Control*> group = RadioGroupOf(c);
      auto at = std::find(group.begin(), group.end(), &c);
      // With fewer than two choosable radios there is nowhere to move.
      if (group.size() < 2 || at == group.end()) return;
      auto count = static_cast<std::ptrdiff_t>(group.size());
      // Adding count keeps the left operand non-negative before %, so the choice wraps: in a group
      // of 3, index 0 with step -1 gives (0 - 1 + 3) % 3 = 2, the last radio.
      Control* next = group[static_cast<size_t>(((at - group.begin()) + step + count) % count)];
      link.FromUser([&] { next->SetBool("Checked", true); });
      // The focus reason follows the direction, Tab going forward and Backtab going back; a radio
      // with no widget is checked but not focused.
      if (QWidget* widget = link.WidgetOf(*next))
        widget->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    };
  }
  std::vector<std::string_view> Properties() const override { return {"Caption", "Checked"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& radio = static_cast<QRadioButton&>(w);
    if (property == "Caption") radio.setText(Q(c.Get("Caption")));
    if (property == "Checked") radio.setChecked(c.GetBool("Checked"));
  }
};

}  // namespace

// Each adapter is a function-local static: built once on the first call and shared by every
// control of its classes.
const ControlAdapter& ButtonAdapter() {
  static const PushButton adapter;
  return adapter;
}

const ControlAdapter& CheckBoxAdapter() {
  static const CheckBox adapter;
  return adapter;
}

const ControlAdapter& RadioButtonAdapter() {
  static const RadioButton adapter;
  return adapter;
}

}  // namespace ui::qt
