// Controls that hold others or only draw: panels, group boxes, page controls and their sheets,
// shapes, bevels, scroll boxes and controls of classes the runtime does not know.
#include <qdrawutil.h>

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPen>
#include <QTabWidget>

#include "ui/model/component.h"
#include "ui/qt/qt_colors.h"
#include "ui/qt/qt_control_adapter.h"

namespace ui::qt {
namespace {

using namespace model;

// A panel draws its bevels (outer, then inner, BevelWidth pixels each, BorderWidth between)
// and, with ShowCaption, its caption in the middle of what is left.
class PanelWidget : public QFrame {
 public:
  using QFrame::QFrame;
  // Holds the text to draw; it is left empty when ShowCaption is off, so paintEvent stops after
  // the bevels.
  QString caption;
  Qt::Alignment alignment = Qt::AlignHCenter;
  // These defaults are what a panel shows before any property is applied: a raised outer bevel one
  // pixel wide and no inner one.
  std::string outer = "bvRaised", inner = "bvNone";
  int bevel_width = 1, border_width = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The frame draws first, so the bevels and the caption land on top of it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect area = rect();
    auto draw = [&](const std::string& bevel) {
      if (bevel == "bvRaised" || bevel == "bvLowered")
        qDrawShadePanel(&painter, area, palette(), bevel == "bvLowered", bevel_width);
      // bvNone takes no space; every other name, drawn or not, uses bevel_width on each side.
      if (bevel != "bvNone") area.adjust(bevel_width, bevel_width, -bevel_width, -bevel_width);
    };
    // For a 100x50 panel with BevelWidth 2 and BorderWidth 3, the outer bevel fills the whole rect
    // and the area shrinks to 96x46, then the border leaves 90x40. The inner bevel is drawn there
    // and leaves 86x36, and the caption is centred vertically in that, less 2 pixels on each side.
    draw(outer);
    area.adjust(border_width, border_width, -border_width, -border_width);
    draw(inner);
    if (caption.isEmpty()) return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area.adjusted(2, 0, -2, 0), alignment | Qt::AlignVCenter, caption);
  }
};

class Panel : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new PanelWidget(&parent); }
  std::vector<std::string_view> Properties() const override {
    return {"Caption",    "ShowCaption", "Alignment",  "BevelOuter",
            "BevelInner", "BevelWidth",  "BorderWidth"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& panel = static_cast<PanelWidget&>(w);
    // Either property recomputes the caption, since each depends on both.
    if (property == "Caption" || property == "ShowCaption") {
      panel.caption = c.GetBool("ShowCaption") ? Q(c.Get("Caption")) : QString();
    } else if (property == "Alignment") {
      std::string across = c.Get("Alignment");
      panel.alignment = across == "taLeftJustify"    ? Qt::AlignLeft
                        : across == "taRightJustify" ? Qt::AlignRight
                                                     : Qt::AlignHCenter;
    } else if (property == "BevelOuter") {
      panel.outer = c.Get("BevelOuter");
    } else if (property == "BevelInner") {
      panel.inner = c.Get("BevelInner");
    } else if (property == "BevelWidth") {
      // Negative widths are clamped to 0, so the shrinking rect never grows.
      panel.bevel_width = std::max(0, static_cast<int>(c.GetInt("BevelWidth")));
    } else if (property == "BorderWidth") {
      panel.border_width = std::max(0, static_cast<int>(c.GetInt("BorderWidth")));
    } else {
      // Properties the panel does not show return before update, so they cause no repaint.
      return;
    }
    panel.update();
  }
};

// A group box's children sit in its client area: below the title and inside the frame, which
// is where a form file's coordinates for them start.
class GroupBoxWidget : public QGroupBox {
 public:
  // The client widget exists from construction; ChildArea hands it out as the parent for the
  // group's children.
  explicit GroupBoxWidget(QWidget* parent) : QGroupBox(parent), client(new QWidget(this)) {}
  QWidget* client;

 protected:
  bool event(QEvent* event) override {
    // The base handles the event first, so contentsRect already reflects the new size, font or
    // style.
    bool handled = QGroupBox::event(event);
    // A new size, or the title's font or style, moves the client area.
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
      client->setGeometry(contentsRect());
    return handled;
  }
};

class GroupBox : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new GroupBoxWidget(&parent); }
  std::vector<std::string_view> Properties() const override { return {"Caption"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    if (property == "Caption") {
      static_cast<GroupBoxWidget&>(w).setTitle(Q(c.Get("Caption")));
      // A title change moves the top of the contents rect, so the client area is refitted at once.
      Resized(w);
    }
  }
  void Resized(QWidget& widget) const override {
    auto& group = static_cast<GroupBoxWidget&>(widget);
    group.client->setGeometry(group.contentsRect());
  }
  QWidget& ChildArea(QWidget& widget) const override {
    return *static_cast<GroupBoxWidget&>(widget).client;
  }
};

// The tab widget whose page the widget is (pages sit in the tab widget's stack).
QTabWidget* OwningTabs(QWidget& page) {
  QWidget* stack = page.parentWidget();
  // Null when the widget's grandparent is not a QTabWidget, which makes TabSheet::Apply do
  // nothing.
  return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

class PageControl : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QTabWidget(&parent); }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* tabs = static_cast<QTabWidget*>(&w);
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [&c, &link, tabs](int index) {
      // Index -1 means there is no current page; changes made while the mirror writes, such as
      // setCurrentWidget in Apply, are not user input.
      if (link.Writing() || index < 0) return;
      for (Control* page : c.Children()) {
        // Finds the child control whose mirrored widget is the newly shown page.
        if (link.WidgetOf(*page) != tabs->widget(index)) continue;
        // ActivePage and TabIndex are set before OnChange fires, all in one FromUser call.
        link.FromUser([&] {
          c.Set("ActivePage", page->Name());
          c.Set("TabIndex", std::to_string(index));
          c.Fire("OnChange");
        });
        return;
      }
    });
  }
  std::vector<std::string_view> Properties() const override { return {"ActivePage"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    if (property != "ActivePage") return;
    auto& tabs = static_cast<QTabWidget&>(w);
    // ActivePage is a component name resolved through the owner, then matched to the page widget
    // by the objectName set in TabSheet::Create; no owner, no such component or no such widget
    // leaves the tabs as they are.
    if (Component* page = c.Owner() ? c.Owner()->FindComponent(c.Get("ActivePage")) : nullptr)
      if (QWidget* sheet = tabs.findChild<QWidget*>(Q(page->Name())); sheet)
        if (tabs.indexOf(sheet) >= 0 && tabs.currentWidget() != sheet) tabs.setCurrentWidget(sheet);
  }
};

class TabSheet : public ControlAdapter {
 public:
  QWidget* Create(Control& c, QWidget& parent) const override {
    auto* tabs = qobject_cast<QTabWidget*>(&parent);
    // Outside a tab widget a sheet is a plain child widget and gets no tab.
    if (!tabs) return new QWidget(&parent);
    // Made without a parent because addTab reparents it into the tab widget.
    auto* page = new QWidget;
    page->setObjectName(Q(c.Name()));  // the page control finds its ActivePage by it
    tabs->addTab(page, Q(c.Get("Caption")));
    return page;
  }
  std::vector<std::string_view> Properties() const override { return {"Caption"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    QTabWidget* owner = OwningTabs(w);
    if (!owner) return;
    if (property == "Caption") owner->setTabText(owner->indexOf(&w), Q(c.Get("Caption")));
    if (property == "TabVisible") owner->setTabVisible(owner->indexOf(&w), c.GetBool("TabVisible"));
  }
};

QFrame::Shape FrameShapeOf(const Component& c) {
  // Among bevel shapes, bsTopLine and bsBottomLine draw a horizontal line, bsLeftLine and
  // bsRightLine a vertical one, bsSpacer nothing, and any other shape a box; scroll boxes get a
  // box and every other class no frame.
  if (Is<TBevel>(c)) {
    std::string shape = c.Get("Shape");
    if (shape == "bsTopLine" || shape == "bsBottomLine") return QFrame::HLine;
    if (shape == "bsLeftLine" || shape == "bsRightLine") return QFrame::VLine;
    return shape == "bsSpacer" ? QFrame::NoFrame : QFrame::Box;
  }
  if (Is<TScrollBox>(c)) return QFrame::Box;
  return QFrame::NoFrame;
}

class Frame : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QFrame(&parent); }
  std::vector<std::string_view> Properties() const override { return {"Shape"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    if (property != "Shape" && property != "Style") return;
    auto& frame = static_cast<QFrame&>(w);
    frame.setFrameShape(FrameShapeOf(c));
    // Only bsRaised raises the frame; classes without Style read as empty through PropertyOr and
    // come out sunken.
    frame.setFrameShadow(PropertyOr(c, "Style", "") == "bsRaised" ? QFrame::Raised
                                                                  : QFrame::Sunken);
  }
};

// A shape draws its figure filled with its brush and outlined with its pen.
class ShapeWidget : public QWidget {
 public:
  using QWidget::QWidget;
  std::string figure = "stRectangle";
  QBrush brush = Qt::white;
  QPen pen = QPen(Qt::black);

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setBrush(brush);
    painter.setPen(pen);
    // The inset keeps the outline inside the widget: a pen 3 wide gives inset 2 and adjusted(1, 1,
    // -2, -2), a pen of width 0 counts as 1 and gives inset 1, and no pen gives inset 0.
    int inset = pen.style() == Qt::NoPen ? 0 : std::max(1, pen.width()) / 2 + 1;
    QRect area = rect().adjusted(inset - 1, inset - 1, -inset, -inset);
    bool square = figure == "stSquare" || figure == "stRoundSquare" || figure == "stCircle";
    if (square) {
      // Square figures take the shorter side and are centred: a 97x57 area becomes a 57x57 square
      // starting 20 pixels further right.
      int side = std::min(area.width(), area.height());
      area = QRect(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2,
                   side, side);
    }
    if (figure == "stEllipse" || figure == "stCircle") {
      painter.drawEllipse(area);
    } else if (figure == "stRoundRect" || figure == "stRoundSquare") {
      // The corner radius is a quarter of the shorter side, so a 57x57 square gets radius 14.
      int radius = std::min(area.width(), area.height()) / 4;
      painter.drawRoundedRect(area, radius, radius);
    } else {
      painter.drawRect(area);  // other figures as their bounding rectangle
    }
  }
};

class Shape : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new ShapeWidget(&parent); }
  std::vector<std::string_view> Properties() const override {
    return {"Shape", "Brush.Color", "Pen.Color"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& shape = static_cast<ShapeWidget&>(w);
    if (property == "Shape") {
      shape.figure = c.Get("Shape");
    } else if (property == "Brush.Color" || property == "Brush.Style") {
      QColor fill = QtColorOf(c.Get("Brush.Color"));
      // A clear brush style or an invalid colour, such as clNone or unknown text, leaves the
      // figure unfilled.
      shape.brush =
          c.Get("Brush.Style") == "bsClear" || !fill.isValid() ? QBrush(Qt::NoBrush) : QBrush(fill);
    } else if (property == "Pen.Color" || property == "Pen.Width" || property == "Pen.Style") {
      QColor line = QtColorOf(c.Get("Pen.Color"));
      // Pen widths below 1, zero included, are drawn 1 wide.
      shape.pen = c.Get("Pen.Style") == "psClear" || !line.isValid()
                      ? QPen(Qt::NoPen)
                      : QPen(line, std::max<std::int64_t>(1, c.GetInt("Pen.Width")));
    } else {
      // Other properties neither change the widget nor repaint it.
      return;
    }
    shape.update();
  }
};

}  // namespace

// Each adapter is a function-local static, built on first use and shared by all controls of its
// classes.
const ControlAdapter& PanelAdapter() {
  static const Panel adapter;
  return adapter;
}
const ControlAdapter& GroupBoxAdapter() {
  static const GroupBox adapter;
  return adapter;
}
const ControlAdapter& PageControlAdapter() {
  static const PageControl adapter;
  return adapter;
}
const ControlAdapter& TabSheetAdapter() {
  static const TabSheet adapter;
  return adapter;
}
const ControlAdapter& ShapeAdapter() {
  static const Shape adapter;
  return adapter;
}
const ControlAdapter& FrameAdapter() {
  static const Frame adapter;
  return adapter;
}

}  // namespace ui::qt
