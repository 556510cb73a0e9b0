// Timers, image lists and menus: components without a window of their own.
#include "ui/model/standard_classes.h"

namespace ui::model {
namespace {
using K = PropertyKind;
}

const ClassInfo& TimerClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TTimer", &ComponentClass());
    // Both Enabled and Interval run Rearm after a change, so the main-loop timer follows the
    // properties at once.
    auto rearm = [](Component& timer) { static_cast<TTimer&>(timer).Rearm(); };
    // Enabled defaults to True, so the constructor's Rearm arms a main-loop timer with Interval
    // 1000 for each new TTimer.
    c.Add("Enabled", K::Boolean, "True").after_change = rearm;
    c.Add("Interval", K::Integer, "1000").after_change = rearm;
    c.AddEvent("OnTimer");
    return c;
  }();
  return info;
}

// A timer ticks on the main loop while it is enabled; the handler runs as OnTimer.
TTimer::TTimer() : Component(TimerClass()) { Rearm(); }

TTimer::~TTimer() {
  // Only a timer that was armed at least once holds a main-loop handle to remove.
  if (timer_) MainLoop().RemoveTimer(*timer_);
}

void TTimer::Rearm() {
  // The main-loop timer is created lazily: a timer disabled from the start gets none until Enabled
  // turns True, and once created it is kept and only reconfigured.
  if (!timer_) {
    if (!GetBool("Enabled")) return;
    // The callback captures this, which is why the destructor removes the handle.
    timer_ = MainLoop().AddTimer(Millis(GetInt("Interval")), [this] { Fire("OnTimer"); });
  }
  // Interval and Enabled are applied again even right after creation, so a fresh timer also takes
  // both from the properties.
  MainLoop().SetTimerInterval(*timer_, Millis(GetInt("Interval")));
  MainLoop().SetTimerEnabled(*timer_, GetBool("Enabled"));
}

const ClassInfo& ImageListClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TImageList", &ComponentClass());
    c.Add("Width", K::Integer, "16");
    c.Add("Height", K::Integer, "16");
    c.Add("Bitmap", K::Binary);
    c.Add("Masked", K::Boolean, "False");
    return c;
  }();
  return info;
}

TImageList::TImageList() : Component(ImageListClass()) {}

const ClassInfo& MenuItemClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TMenuItem", &ComponentClass());
    c.Add("Caption", K::Text);
    c.Add("ImageIndex", K::Integer, "-1");
    c.Add("Checked", K::Boolean, "False");
    c.Add("Enabled", K::Boolean, "True");
    c.Add("Visible", K::Boolean, "True");
    c.Add("ShortCut", K::Integer, "0");
    c.Add("Bitmap.Data", K::Binary);
    c.AddEvent("OnClick");
    return c;
  }();
  return info;
}

TMenuItem::TMenuItem() : Component(MenuItemClass()) {}

const ClassInfo& PopupMenuClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TPopupMenu", &ComponentClass());
    c.Add("Images", K::Reference);
    c.Add("AutoPopup", K::Boolean, "True");
    c.AddEvent("OnPopup");
    c.AddEvent("OnClose");
    return c;
  }();
  return info;
}

TPopupMenu::TPopupMenu() : Component(PopupMenuClass()) {}

}  // namespace ui::model
