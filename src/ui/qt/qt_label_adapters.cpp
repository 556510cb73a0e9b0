// Labels, static texts, file labels and pictures: widgets that show a text or an image.
#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include "ui/model/component_cast.h"
#include "ui/qt/qt_control_adapter.h"
#include "ui/qt/qt_picture.h"

namespace ui::qt {
namespace {

using namespace model;

// A caption as a label shows it: with ShowAccelChar, "&" marks the accelerator and "&&" is
// one "&".
QString ShownCaption(const Component& c) {
  std::string caption = c.Get("Caption");
  if (PropertyOr(c, "ShowAccelChar", "False") != "True") return Q(caption);
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return Q(out);
}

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
      label.setText(ShownCaption(c));  // a file label's Caption is its shortened path
    } else if (property == "Alignment" || property == "Layout") {
      label.setAlignment(AlignmentOf(c));
    } else if (property == "WordWrap") {
      label.setWordWrap(PropertyOr(c, "WordWrap", "False") == "True");
    } else if (property == "BorderStyle") {
      label.setFrameStyle(FrameStyleOf(c));
    }
  }
  // Sized to the text in the label's own font as it is drawn (the font it inherits included);
  // a word-wrapped label keeps its width and takes the height its lines need.
  std::optional<QSize> AutoSize(Control& c, QWidget& w) const override {
    if (!c.GetBool("AutoSize") || Is<TFileLabel>(c)) return std::nullopt;
    auto& label = static_cast<QLabel&>(w);
    if (label.wordWrap()) {
      int width = c.Bounds().width;
      return QSize(width, label.heightForWidth(width));
    }
    return label.sizeHint();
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
