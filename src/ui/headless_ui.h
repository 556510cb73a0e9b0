#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "ui/ui_services.h"

namespace ui {

// The backend without windows: every box is recorded, answered from the scripted answers when
// there are any, else with its default answer, and written to the given stream (if any) so a
// user at a terminal learns what happened.
class HeadlessUi : public UiServices {
 public:
  struct ShownBox {
    std::string text;
    std::string caption;
    int flags = 0;
  };

  explicit HeadlessUi(std::ostream* echo = nullptr) : echo_(echo) {}

  int MessageBox(const std::string& text, const std::string& caption, int flags) override;

  void ScriptAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<ShownBox>& Shown() const { return shown_; }

 private:
  std::ostream* echo_;
  std::deque<int> answers_;
  std::vector<ShownBox> shown_;
};

}  // namespace ui
