// Progress bars and track bars: a position within Min..Max.
#include <QProgressBar>
#include <QSlider>

#include "ui/qt/qt_control_adapter.h"

namespace ui::qt {
namespace {

using namespace model;

// Narrows the model's integer to the int Qt's range widgets take.
int IntOf(const Component& c, std::string_view name) { return static_cast<int>(c.GetInt(name)); }

class ProgressBar : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QProgressBar(&parent); }
  std::vector<std::string_view> Properties() const override { return {"Max", "Position"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& bar = static_cast<QProgressBar&>(w);
    // The range depends on all three properties, so a change to any of them recomputes it.
    // Re-setting Position restores the model's value, because a new range can move the bar's
    // value.
    if (property == "Min" || property == "Max" || property == "Style") {
      // A marquee bar has no range: Qt draws it busy.
      if (c.Get("Style") == "pbstMarquee") {
        bar.setRange(0, 0);
      } else {
        // For example, Min 0, Max 100 and Position 50 show half full; switching Style away from
        // pbstMarquee restores this from the busy 0..0 range.
        bar.setRange(IntOf(c, "Min"), IntOf(c, "Max"));
        bar.setValue(IntOf(c, "Position"));
      }
    } else if (property == "Position") {
      bar.setValue(IntOf(c, "Position"));
    }
  }
};

class TrackBar : public ControlAdapter {
 public:
  QWidget* Create(Control& c, QWidget& parent) const override {
    // The orientation is fixed when the widget is made: trVertical gives a vertical slider, and
    // any other value a horizontal one.
    return new QSlider(c.Get("Orientation") == "trVertical" ? Qt::Vertical : Qt::Horizontal,
                       &parent);
  }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    // valueChanged also fires for Apply's own setRange and setValue; Writing filters those out, so
    // only the user's moves write Position.
    QObject::connect(static_cast<QSlider*>(&w), &QSlider::valueChanged, &w, [&c, &link](int value) {
      if (!link.Writing()) link.FromUser([&] { c.SetInt("Position", value); });
    });
  }
  std::vector<std::string_view> Properties() const override { return {"Max", "Position"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& slider = static_cast<QSlider&>(w);
    if (property == "Min" || property == "Max") {
      // setRange clamps the current value into the new range, so Position is set again afterwards.
      // A Position outside Min..Max is still clamped by Qt: Position 80 with Max 50 shows 50.
      slider.setRange(IntOf(c, "Min"), IntOf(c, "Max"));
      slider.setValue(IntOf(c, "Position"));
    } else if (property == "Position") {
      slider.setValue(IntOf(c, "Position"));
    }
  }
};

}  // namespace

const ControlAdapter& ProgressBarAdapter() {
  static const ProgressBar adapter;
  return adapter;
}

const ControlAdapter& TrackBarAdapter() {
  static const TrackBar adapter;
  return adapter;
}

}  // namespace ui::qt
