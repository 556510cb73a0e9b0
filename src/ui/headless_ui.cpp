#include "ui/headless_ui.h"

#include "ui/message_box.h"

namespace ui {

int HeadlessUi::MessageBox(const std::string& text, const std::string& caption, int flags) {
  shown_.push_back({text, caption, flags});
  if (echo_ != nullptr) *echo_ << caption << ": " << text << std::endl;
  if (answers_.empty()) return DefaultAnswer(flags);
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace ui
