#include "ui/qt/qt_form_mirror.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <algorithm>
#include <set>
#include <string_view>

#include "ui/event_loop.h"
#include "ui/model/anchors.h"
#include "ui/model/component.h"
#include "ui/model/control_font.h"
#include "ui/model/property_text.h"
#include "ui/qt/qt_background_erase.h"
#include "ui/qt/qt_colors.h"
#include "ui/qt/qt_font.h"
#include "ui/qt/qt_windows.h"

namespace ui::qt {
namespace {

using namespace model;

// Marks the mirror's own writes into widgets, so that their signals are not taken as input.
class WritingScope {
 public:
  explicit WritingScope(int& depth) : depth_(depth) { ++depth_; }
  ~WritingScope() { --depth_; }
  WritingScope(const WritingScope&) = delete;
  WritingScope& operator=(const WritingScope&) = delete;

 private:
  int& depth_;
};

// Qt's key codes as the form handlers know them (the Windows virtual-key codes).
int VirtualKey(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Menu:
      return 93;
    default:
      return qt_key < 0x80 ? qt_key : 0;
  }
}

bool IsGeometry(std::string_view p) {
  return p == "Left" || p == "Top" || p == "Width" || p == "Height" || p == "Align" ||
         p == "AutoSize";
}
bool IsFont(std::string_view p) { return p.starts_with("Font.") || p == "ParentFont"; }
bool IsColor(std::string_view p) {
  return p == "Color" || p == "ParentColor" || p == "Font.Color" || p == "ParentFont";
}

bool Inherits(const Control& c, std::string_view property) {
  return c.Parent() != nullptr && c.HasProperty(property) && c.GetBool(property);
}

// Controls without a window of their own, painted on their parent: beneath every windowed
// sibling, whatever the order of the form file.
bool IsGraphicControl(const Control& c) {
  static const std::set<std::string_view> kGraphic{"TLabel", "TFileLabel", "TSpeedButton",
                                                   "TShape", "TBevel",     "TImage"};
  return kGraphic.contains(c.ClassName());
}

bool CentredPosition(const std::string& position) {
  return position == "poScreenCenter" || position == "poDesktopCenter" ||
         position == "poWorkAreaCenter" || position == "poMainFormCenter" ||
         position == "poOwnerFormCenter";
}

// The frame a form's BorderStyle and BorderIcons ask for: dialog borders have no minimise or
// maximise button.
Qt::WindowFlags WindowFlagsOf(const TForm& form) {
  std::string border = form.Get("BorderStyle");
  if (border == "bsNone") return Qt::Dialog | Qt::FramelessWindowHint;
  std::vector<std::string> icons = ParseSetText(form.Get("BorderIcons"));
  auto has = [&](const char* icon) {
    return std::find(icons.begin(), icons.end(), icon) != icons.end();
  };
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (!has("biSystemMenu")) return flags;
  flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  bool dialog = border == "bsDialog" || border == "bsToolWindow" || border == "bsSizeToolWin";
  if (!dialog && has("biMinimize")) flags |= Qt::WindowMinimizeButtonHint;
  if (!dialog && has("biMaximize")) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// A form the user may resize: its border is a sizeable one.
bool Sizeable(const TForm& form) {
  const std::string border = form.Get("BorderStyle");
  return border == "bsSizeable" || border == "bsSizeToolWin";
}

QSize ClientSizeOf(const TForm& form) {
  int width = static_cast<int>(form.GetInt("ClientWidth"));
  int height = static_cast<int>(form.GetInt("ClientHeight"));
  return {width > 0 ? width : static_cast<int>(form.GetInt("Width")),
          height > 0 ? height : static_cast<int>(form.GetInt("Height"))};
}

}  // namespace

QtFormMirror::QtFormMirror(TForm& form) : form_(&form) {
  window_ = std::make_unique<QWidget>(nullptr, WindowFlagsOf(form));
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  window_->installEventFilter(this);
  widgets_[&form] = {window_.get(), nullptr};
  components_[window_.get()] = &form;
  {
    WritingScope writing(writing_);
    for (std::string_view property : {"Caption", "Width", "Left", "AlphaBlend", "EraseBackground"})
      ApplyWindow(property);
    ApplyFont(form, *window_);
    ApplyColors(form, *window_);
    Build(form, *window_);
    LayOut(form);
    SetTabOrder();
  }
  RegisterFormWindow(form.Id(), window_.get());
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!form_ || Writing() || !now) return;
    auto found = components_.find(now);
    if (found == components_.end()) return;
    if (auto* control = As<Control>(*found->second); control && control != form_)
      FromUser([&] { form_->SetActiveControl(control); });
  });
  ApplyWindow("Visible");
}

QtFormMirror::~QtFormMirror() {
  if (form_) {
    UnregisterFormWindow(form_->Id());
    form_->SetObserver(nullptr);
  }
  // The window closes as it goes; that close is no user's, and the maps go before the window.
  form_ = nullptr;
}

QWidget* QtFormMirror::WidgetOf(const Component& component) const {
  auto found = widgets_.find(&component);
  return found == widgets_.end() ? nullptr : found->second.widget;
}

void QtFormMirror::FromUser(const std::function<void()>& write) {
  try {
    write();
  } catch (...) {
    // Never through Qt's event dispatch: the main loop raises it again from its next wait,
    // where the interpreter's run reports it.
    std::exception_ptr error = std::current_exception();
    ui::MainLoop().Post([error] { std::rethrow_exception(error); });
  }
}

void QtFormMirror::Watch(QObject& object, Component& component) {
  object.installEventFilter(this);
  components_[&object] = &component;
}

QWidget& QtFormMirror::AreaOf(Control& parent) {
  if (&parent == form_) return *window_;
  const Mirrored& mirrored = widgets_.at(&parent);
  return mirrored.adapter->ChildArea(*mirrored.widget);
}

void QtFormMirror::Build(Control& parent, QWidget& area) {
  for (Control* child : parent.Children()) {
    const ControlAdapter& adapter = AdapterFor(*child);
    QWidget* widget = adapter.Create(*child, area);
    Mirrored mirrored{widget, &adapter};
    widgets_[child] = mirrored;
    Watch(*widget, *child);
    adapter.Connect(*child, *widget, *this);
    Build(*child, adapter.ChildArea(*widget));
    ApplyAll(*child, mirrored);  // after the children: a page control shows one of its pages
  }
  std::vector<Control*> children = parent.Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (IsGraphicControl(**child)) widgets_.at(*child).widget->lower();
}

void QtFormMirror::ApplyAll(Control& control, const Mirrored& mirrored) {
  for (std::string_view property : {"Enabled", "Visible", "Font.Name", "Color"})
    ApplyCommon(control, *mirrored.widget, property);
  for (std::string_view property : mirrored.adapter->Properties())
    mirrored.adapter->Apply(control, *mirrored.widget, property);
}

void QtFormMirror::PropertyChanged(Component& component, std::string_view property) {
  if (!form_ || property == "Parent") return;  // the mirror keeps the tree it was built with
  if (&component == form_) {
    ApplyWindow(property);
    return;
  }
  auto found = widgets_.find(&component);
  if (found == widgets_.end()) return;
  auto& control = static_cast<Control&>(component);
  WritingScope writing(writing_);
  ApplyCommon(control, *found->second.widget, property);
  found->second.adapter->Apply(control, *found->second.widget, property);
}

void QtFormMirror::ApplyCommon(Control& control, QWidget& widget, std::string_view property) {
  if (IsGeometry(property)) {
    if (control.Get("Align") != "alNone" && control.Parent()) {
      LayOut(*control.Parent());
    } else {
      Place(control);
      LayOut(control);
    }
  } else if (property == "Enabled") {
    widget.setEnabled(control.Enabled());
  } else if (property == "Visible") {
    // A tab sheet is shown by its page control when it is the active page.
    if (!qobject_cast<QStackedWidget*>(widget.parentWidget())) widget.setVisible(control.Visible());
  }
  if (IsFont(property)) ApplyFont(control, widget);
  if (IsColor(property)) ApplyColors(control, widget);
}

// A control with ParentFont takes its parent's font as Qt passes it down; otherwise its own.
void QtFormMirror::ApplyFont(Control& control, QWidget& widget) {
  widget.setFont(Inherits(control, "ParentFont") ? QFont() : QtFontOf(ControlFont(control)));
}

// Only the colours a control sets for itself are set; the rest come from its parent.
void QtFormMirror::ApplyColors(Control& control, QWidget& widget) {
  QPalette palette;
  QColor background = Inherits(control, "ParentColor") ? QColor() : QtColorOf(control.Get("Color"));
  if (background.isValid()) {
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
  }
  QColor text = Inherits(control, "ParentFont") ? QColor() : QtColorOf(control.Get("Font.Color"));
  if (text.isValid()) {
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
  }
  widget.setPalette(palette);
  widget.setAutoFillBackground(background.isValid() && &control != form_);
}

void QtFormMirror::Place(Control& control) {
  auto found = widgets_.find(&control);
  if (found == widgets_.end() || &control == form_) return;
  QWidget& widget = *found->second.widget;
  // Tab sheets are placed by their page control.
  if (qobject_cast<QStackedWidget*>(widget.parentWidget())) return;
  Rect r = control.Bounds();
  widget.setGeometry(r.left, r.top, r.width, r.height);
  found->second.adapter->Resized(widget);
}

// Align: in child order, top/bottom/left/right controls take the edges of what is left of the
// parent's client area, and client controls take the rest; the others keep their geometry.
void QtFormMirror::LayOut(Control& parent) {
  if (&parent != form_ && !widgets_.contains(&parent)) return;
  QWidget& area = AreaOf(parent);
  QRect free(QPoint(0, 0), &parent == form_ ? ClientSizeOf(*form_) : area.size());
  for (Control* child : parent.Children()) {
    auto found = widgets_.find(child);
    if (found == widgets_.end()) continue;
    QWidget& w = *found->second.widget;
    std::string align = child->Get("Align");
    Rect r = child->Bounds();
    if (align == "alTop") {
      w.setGeometry(free.left(), free.top(), free.width(), r.height);
      free.setTop(free.top() + r.height);
    } else if (align == "alBottom") {
      w.setGeometry(free.left(), free.bottom() + 1 - r.height, free.width(), r.height);
      free.setBottom(free.bottom() - r.height);
    } else if (align == "alLeft") {
      w.setGeometry(free.left(), free.top(), r.width, free.height());
      free.setLeft(free.left() + r.width);
    } else if (align == "alRight") {
      w.setGeometry(free.right() + 1 - r.width, free.top(), r.width, free.height());
      free.setRight(free.right() - r.width);
    } else if (align == "alClient") {
      w.setGeometry(free);
    } else {
      Place(*child);
    }
    found->second.adapter->Resized(w);
    LayOut(*child);
  }
}

void QtFormMirror::ApplyWindow(std::string_view property) {
  WritingScope writing(writing_);
  QWidget& w = *window_;
  if (property == "Caption") {
    w.setWindowTitle(Q(form_->Get("Caption")));
  } else if (property == "Width" || property == "Height" || property == "ClientWidth" ||
             property == "ClientHeight") {
    if (Sizeable(*form_)) {
      w.setMinimumSize(0, 0);
      w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      w.resize(ClientSizeOf(*form_));
    } else {
      w.setFixedSize(ClientSizeOf(*form_));  // a dialog keeps the size of its file
    }
    LayOut(*form_);
  } else if (property == "Left" || property == "Top") {
    QPoint place(static_cast<int>(form_->GetInt("Left")), static_cast<int>(form_->GetInt("Top")));
    if (!taking_position_ && w.pos() != place) w.move(place);
  } else if (property == "BorderStyle" || property == "BorderIcons") {
    bool shown = w.isVisible();
    w.setWindowFlags(WindowFlagsOf(*form_));
    ApplyWindow("ClientWidth");  // fixed or free size with the border
    if (shown) w.show();
  } else if (property == "AlphaBlend" || property == "AlphaBlendValue") {
    w.setWindowOpacity(form_->GetBool("AlphaBlend") ? form_->GetInt("AlphaBlendValue") / 255.0
                                                    : 1.0);
  } else if (property == "EraseBackground") {
    ApplyQtBackgroundErase(w, form_->ErasesBackground());
  } else if (property == "Visible") {
    if (form_->Visible() && !w.isVisible()) {
      ShowWindow();
    } else if (!form_->Visible() && w.isVisible()) {
      w.hide();
    }
  } else if (property == "Focus") {
    if (Control* active = form_->ActiveControl())
      if (QWidget* widget = WidgetOf(*active); widget && !widget->hasFocus()) widget->setFocus();
  } else if (IsFont(property) || IsColor(property)) {
    if (IsFont(property)) ApplyFont(*form_, w);
    if (IsColor(property)) ApplyColors(*form_, w);
  }
}

void QtFormMirror::ShowWindow() {
  QWidget& w = *window_;
  if (CentredPosition(form_->Get("Position"))) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      QSize size = ClientSizeOf(*form_);
      w.move(area.left() + (area.width() - size.width()) / 2,
             area.top() + (area.height() - size.height()) / 2);
    }
  }
  w.show();
  w.raise();
  w.activateWindow();
  FocusFirst();
  TakeWindowPosition();
}

// The form's tab order: in each parent its children by TabOrder, a container's controls right
// after the container.
void QtFormMirror::SetTabOrder() {
  tab_chain_.clear();
  std::function<void(Control&)> collect = [&](Control& parent) {
    std::vector<Control*> children = parent.Children();
    std::stable_sort(children.begin(), children.end(),
                     [](Control* a, Control* b) { return a->TabOrder() < b->TabOrder(); });
    for (Control* child : children) {
      QWidget* widget = WidgetOf(*child);
      if (!widget) continue;
      if (widget->focusPolicy() & Qt::TabFocus) tab_chain_.push_back(widget);
      collect(*child);
    }
  };
  collect(*form_);
  for (size_t i = 1; i < tab_chain_.size(); ++i)
    QWidget::setTabOrder(tab_chain_[i - 1], tab_chain_[i]);
}

// The first focus: the form's ActiveControl, else the control the model says has the focus,
// else the first of the tab order that can take it.
void QtFormMirror::FocusFirst() {
  auto can_focus = [this](QWidget* w) {
    return w && w->isEnabled() && w->isVisibleTo(window_.get()) && w->focusPolicy() != Qt::NoFocus;
  };
  std::vector<QWidget*> candidates;
  if (Component* named = form_->FindComponent(form_->Get("ActiveControl")); named && named != form_)
    candidates.push_back(WidgetOf(*named));
  if (Control* active = form_->ActiveControl()) candidates.push_back(WidgetOf(*active));
  candidates.insert(candidates.end(), tab_chain_.begin(), tab_chain_.end());
  for (QWidget* w : candidates) {
    if (!can_focus(w)) continue;
    w->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
}

// Presses the enabled, visible button whose property (Default or Cancel) is set; Return on a
// focused button presses that button.
bool QtFormMirror::PressButton(std::string_view which) {
  if (which == "Default")
    if (auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
        focused && components_.contains(focused) && focused->isEnabled()) {
      focused->click();
      return true;
    }
  for (const auto& component : form_->Components()) {
    if (!component->HasProperty(which) || !component->GetBool(which)) continue;
    auto* button = qobject_cast<QPushButton*>(WidgetOf(*component));
    if (!button || !button->isEnabled() || !button->isVisibleTo(window_.get())) continue;
    button->click();
    return true;
  }
  return false;
}

// The place the user moved the window to is the form's Left and Top.
void QtFormMirror::TakeWindowPosition() {
  if (!form_ || !window_->isVisible()) return;
  QPoint place = window_->pos();
  if (form_->GetInt("Left") == place.x() && form_->GetInt("Top") == place.y()) return;
  taking_position_ = true;
  FromUser([&] {
    form_->SetInt("Left", place.x());
    form_->SetInt("Top", place.y());
  });
  taking_position_ = false;
}

// The size the user gave the window is the form's client size; anchored controls follow.
void QtFormMirror::TakeWindowSize() {
  const QSize now = window_->size(), was = ClientSizeOf(*form_);
  if (now == was) return;
  FromUser([&] {
    form_->SetInt("ClientWidth", now.width());
    form_->SetInt("ClientHeight", now.height());
    FollowAnchors(*form_, now.width() - was.width(), now.height() - was.height());
  });
}

// Input counts once, for the control that received it first, not again for each parent the
// event passes on its way up: a delivery of the same event to an ancestor of the last receiver
// is that event propagating.
bool QtFormMirror::FirstReceiver(QObject* watched, QEvent* event) {
  bool propagated = false;
  if (event == last_event_ && event->type() == last_type_)
    for (QObject* up = last_receiver_ ? last_receiver_->parent() : nullptr; up; up = up->parent())
      if (up == watched) propagated = true;
  last_event_ = event;
  last_type_ = event->type();
  last_receiver_ = watched;
  return !propagated;
}

bool QtFormMirror::eventFilter(QObject* watched, QEvent* event) {
  if (!form_) return false;
  auto found = components_.find(watched);
  if (found == components_.end()) return false;
  Component& c = *found->second;
  switch (event->type()) {
    case QEvent::Close:
      if (&c == form_ && !Writing()) {
        bool allow = true;
        EventArgs args;
        args.allow = &allow;
        FromUser([&] { form_->Fire("OnCloseQuery", args); });
        if (!allow) {
          event->ignore();
          return true;
        }
        // Closed by the user: the model hears that the form is no longer shown.
        FromUser([&] { form_->SetVisible(false); });
      }
      break;
    case QEvent::Move:
      if (watched == window_.get() && !Writing() && !taking_position_) TakeWindowPosition();
      break;
    case QEvent::Resize:
      if (watched == window_.get() && !Writing() && Sizeable(*form_)) TakeWindowSize();
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (FirstReceiver(watched, event) && form_->GetBool("KeyPreview")) {
        EventArgs args;
        args.key = VirtualKey(key->key());
        FromUser([&] { form_->Fire("OnKeyDown", args); });
        if (!form_) return true;
      }
      // Return and Escape that no control took are the form's.
      if (watched == window_.get() && key->modifiers() == Qt::NoModifier) {
        bool pressed = false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
          pressed = PressButton("Default");
        if (key->key() == Qt::Key_Escape) pressed = PressButton("Cancel");
        if (pressed) return true;
      }
      break;
    }
    case QEvent::KeyRelease: {
      if (!FirstReceiver(watched, event)) break;
      EventArgs args;
      args.key = VirtualKey(static_cast<QKeyEvent*>(event)->key());
      if (auto* control = As<Control>(c); control && control != form_)
        widgets_.at(control).adapter->DescribeKey(*WidgetOf(*control), args);
      FromUser([&] { c.Fire("OnKeyUp", args); });
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (qobject_cast<QPushButton*>(watched)) break;  // buttons report their clicks themselves
      if (!FirstReceiver(watched, event)) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      QPoint point = mouse->position().toPoint();
      EventArgs args;
      const ControlAdapter* adapter = nullptr;
      if (auto* control = As<Control>(c); control && control != form_) {
        adapter = widgets_.at(control).adapter;
        adapter->DescribeMouse(*WidgetOf(*control), *watched, point, args);
      }
      args.x = point.x();
      args.y = point.y();
      args.button = mouse->button() == Qt::RightButton    ? 1
                    : mouse->button() == Qt::MiddleButton ? 2
                                                          : 0;
      FromUser([&] {
        c.Fire("OnMouseUp", args);
        if (adapter && adapter->ClicksOnRelease()) c.Fire("OnClick");
      });
      break;
    }
    default:
      break;
  }
  return false;
}

void QtFormMirror::FormDestroyed(TForm& form) {
  UnregisterFormWindow(form.Id());
  form_ = nullptr;
  widgets_.clear();
  components_.clear();
  tab_chain_.clear();
  window_.reset();
}

}  // namespace ui::qt
