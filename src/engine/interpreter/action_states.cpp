/*
 * Keeps the action-state lines as a list of segments, each holding either explicit lines or a
 * compact range of unset pairs that is spelled out only when read. size_ holds the total so the
 * bounds check needs no walk. Append and AppendUnsetPairs grow the last segment when its kind
 * fits, and every reader yields the same sequence of lines.
 */
#include "engine/interpreter/action_states.h"

#include "engine/support/command_header.h"
#include "utils/errors.h"

namespace engine {

std::string ActionStates::operator[](size_t i) const {
  if (i >= size_) throw utils::ListIndexError(i);
  for (const Segment& segment : segments_) {
    if (i >= segment.Size()) {
      i -= segment.Size();
      continue;
    }
    if (segment.pairCount == 0) return std::string(segment.lines[i]);
    if (i % 2 != 0) return "FALSE";
    std::string name = "A";
    AppendLineHeader(name, segment.firstLine + i / 2);
    return name;
  }
  return {};  // not reached: size_ is the sum of the segments
}

std::vector<std::string> ActionStates::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(size_);
  // Each index goes through operator[], which walks the segments from the start every time.
  for (size_t i = 0; i < size_; ++i) lines.push_back((*this)[i]);
  return lines;
}

void ActionStates::ForEachLine(const std::function<void(std::string_view)>& take) const {
  std::string name;
  for (const Segment& segment : segments_) {
    for (const std::string_view line : segment.lines) take(line);
    for (size_t i = 0; i < segment.pairCount; ++i) {
      name = "A";
      AppendLineHeader(name, segment.firstLine + i);
      take(name);
      take("FALSE");
    }
  }
}

void ActionStates::Append(std::string_view line) {
  // A pair range cannot hold explicit lines, so a line after one opens a new explicit segment.
  if (segments_.empty() || segments_.back().pairCount > 0) segments_.emplace_back();
  segments_.back().lines.push_back(line);
  ++size_;
}

void ActionStates::AppendUnsetPairs(size_t firstLine, size_t count) {
  if (count == 0) return;
  Segment* last = segments_.empty() ? nullptr : &segments_.back();
  if (last != nullptr && last->pairCount > 0 && last->firstLine + last->pairCount == firstLine) {
    last->pairCount += count;
  } else {
    segments_.push_back({{}, firstLine, count});
  }
  size_ += 2 * count;
}

void ActionStates::clear() {
  segments_.clear();
  size_ = 0;
}

}  // namespace engine
