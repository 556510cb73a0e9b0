#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui::model {
class Component;
}

namespace dialogs {

// The path split at every separator: a leading separator gives an empty first part, a trailing
// one an empty last part.
std::vector<std::string> SplitPathParts(const std::string& text, const std::string& separator);

// A path shortened with "..." to a width (`TFileLabel`): drFromLeft keeps the rightmost folders
// that fit before the file name, drFromRight the leftmost ones.
class FileLabel {
 public:
  enum class Direction { kFromLeft, kFromRight };
  using Measure = std::function<int(const std::string&)>;

  void SetFileName(const std::string& name);
  void SetSeparator(const std::string& separator);
  void SetDirection(Direction direction) { direction_ = direction; }
  const std::string& FileName() const { return file_name_; }
  // The text shown in `width` pixels, texts measured by `measure`.
  std::string DisplayText(int width, const Measure& measure) const;

 private:
  void ParseFileName();
  std::string file_name_;
  std::string separator_ = "/";
  Direction direction_ = Direction::kFromLeft;
  std::vector<std::string> parts_;
  bool first_is_drive_ = false;
};

// Shows a dialog's TFileLabel: its Caption becomes its FileName shortened to its Width in its
// font, measured by the backend's font metrics.
void UpdateFileLabel(ui::model::Component& label);

}  // namespace dialogs
