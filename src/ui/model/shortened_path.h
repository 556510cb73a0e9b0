#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui::model {

// The path split at every separator: a leading separator gives an empty first part, a trailing
// one an empty last part.
std::vector<std::string> SplitPathParts(const std::string& text, const std::string& separator);

// A path shortened with "..." to a width (what a TFileLabel shows): drFromLeft keeps the
// rightmost folders that fit before the file name, drFromRight the leftmost ones.
class ShortenedPath {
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

}  // namespace ui::model
