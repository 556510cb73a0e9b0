// Labels, static texts, file labels and pictures: widgets that show a text or an image.
#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include "ui/model/component.h"
#include "ui/model/drawn_caption.h"
#include "ui/qt/qt_control_adapter.h"
#include "ui/qt/qt_picture.h"

namespace ui::qt {
namespace {

using namespace model;

// Where a label draws its text: Alignment across, Layout down (top unless the file says).
Qt::Alignment AlignmentOf(const Component& c) {
  std::string across = PropertyOr(c, "Alignment", "");
  std::string down = PropertyOr(c, "Layout", "");
  Qt::Alignment alignment = across == "taCenter"         ? Qt::AlignHCenter
                            : across == "taRightJustify" ? Qt::AlignRight
                                                         : Qt::AlignLeft;
  return alignment | (down == "tlCenter"   ? Qt::AlignVCenter
                      : down == "tlBottom" ? Qt::AlignBottom
                                           : Qt::AlignTop);
}

// A static text's frame.
int FrameStyleOf(const Component& c) {
  if (!Is<TStaticText>(c)) return QFrame::NoFrame;
  std::string border = c.Get("BorderStyle");
  if (border == "sbsSingle") return QFrame::Box | QFrame::Plain;
  if (border == "sbsSunken") return QFrame::Panel | QFrame::Sunken;
  return QFrame::NoFrame;
}

class TextLabel : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override {
    auto* label = new QLabel(&parent);
    label->setTextFormat(Qt::PlainText);  // a caption is text, never markup
    return label;
  }
  std::vector<std::string_view> Properties() const override {
    return {"Caption", "Alignment", "WordWrap", "BorderStyle"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& label = static_cast<QLabel&>(w);
    if (property == "Caption" || property == "ShowAccelChar") {
      label.setText(Q(DrawnCaption(c)));  // a file label's Caption is its shortened path
    } else if (property == "Alignment" || property == "Layout") {
      label.setAlignment(AlignmentOf(c));
    } else if (property == "WordWrap") {
      label.setWordWrap(PropertyOr(c, "WordWrap", "False") == "True");
    } else if (property == "BorderStyle") {
      label.setFrameStyle(FrameStyleOf(c));
    }
  }
  bool ClicksOnRelease() const override { return true; }
};

class Picture : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QLabel(&parent); }
  std::vector<std::string_view> Properties() const override { return {"Picture"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    if (property != "Picture" && property != "Picture.Data" && property != "Center" &&
        property != "Stretch" && property != "Proportional" && property != "Width" &&
        property != "Height")
      return;
    auto& label = static_cast<QLabel&>(w);
    // A picture loaded at run time replaces the one of the design.
    QPixmap picture(Q(static_cast<TImage&>(c).PictureFile()));
    if (picture.isNull()) picture = QPixmap::fromImage(QtPictureOf(c.Get("Picture.Data")));
    // Stretch scales the picture to the control (Proportional keeping its shape); otherwise it
    // is drawn at its own size, clipped by the control.
    Rect r = c.Bounds();
    if (!picture.isNull() && (c.GetBool("Stretch") || c.GetBool("Proportional")))
      picture =
          picture.scaled(QSize(r.width, r.height),
                         c.GetBool("Proportional") ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    if (!picture.isNull()) label.setPixmap(picture);
    label.setAlignment(c.GetBool("Center") ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  }
  bool ClicksOnRelease() const override { return true; }
};

}  // namespace

const ControlAdapter& LabelAdapter() {
  static const TextLabel adapter;
  return adapter;
}

const ControlAdapter& ImageAdapter() {
  static const Picture adapter;
  return adapter;
}

}  // namespace ui::qt
