/*
 * Shortens a path with "..." to fit a pixel width. SetFileName and SetSeparator re-split the path
 * into parts_ and note whether the first part is a drive such as "C:". DisplayText builds its text
 * from those parts alone. It keeps, in falling priority, the last part, the "..." marker, the
 * drive, and then as many middle parts as fit from the side the direction picks, measuring each
 * whole candidate with the caller's function.
 */
#include "ui/model/shortened_path.h"

namespace ui::model {

std::vector<std::string> SplitPathParts(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  // The result always has at least one part, which ParseFileName relies on when it takes front().
  if (separator.empty()) return {text};
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

void ShortenedPath::SetFileName(const std::string& name) {
  if (name == file_name_) return;
  file_name_ = name;
  ParseFileName();
}

void ShortenedPath::SetSeparator(const std::string& separator) {
  if (separator == separator_) return;
  separator_ = separator;
  ParseFileName();
}

void ShortenedPath::ParseFileName() {
  parts_ = SplitPathParts(file_name_, separator_);
  const std::string& first = parts_.front();
  first_is_drive_ = first.size() >= 2 && first.back() == ':';
}

std::string ShortenedPath::DisplayText(int width, const Measure& measure) const {
  if (file_name_.empty() || measure(file_name_) <= width) return file_name_;
  const std::string dots = "..." + separator_;
  const std::string& last = parts_.back();
  int used = measure(last);
  if (used + measure(dots) >= width) return last;
  used += measure(dots);
  const std::string first = first_is_drive_ ? parts_.front() + separator_ : std::string();
  if (used + measure(first) >= width) return dots + last;
  used += measure(first);
  // The middle parts: all but the last, after the drive when it was kept.
  size_t begin = first_is_drive_ ? 1 : 0;
  size_t end = parts_.size() - 1;
  std::string kept;
  if (direction_ == Direction::kFromRight) {
    for (size_t i = begin; i < end; ++i) {
      std::string next = kept + parts_[i] + separator_;
      if (used + measure(next) > width) break;
      kept = next;
    }
    return first + kept + dots + last;
  }
  for (size_t i = end; i > begin; --i) {
    std::string next = parts_[i - 1] + separator_ + kept;
    if (used + measure(next) > width) break;
    kept = next;
  }
  return first + dots + kept + last;
}

}  // namespace ui::model
