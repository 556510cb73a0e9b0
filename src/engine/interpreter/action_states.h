#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/text_list.h"

namespace engine {

// The action states of a run as lines, in pairs: "A"+header with "TRUE"/"FALSE", or
// "P"+header+"_1" with the target folder; line breaks inside are kept as "$NEWLINE$", as in the
// ".par" file. The command-header pass gives every script line the pair "A"+index, "FALSE": such
// a run of pairs is kept as a range of line indexes and spelled out when read, so that a long
// script does not pay for its states as much as for its own text.
class ActionStates {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Line i; beyond the end an index error.
  std::string operator[](size_t i) const;
  std::vector<std::string> Lines() const;
  // Every line in order, in one pass.
  void ForEachLine(const std::function<void(std::string_view)>& take) const;

  void Append(std::string_view line);
  // The pair "A" + line header (AppendLineHeader), "FALSE" for count script lines from
  // firstLine on.
  void AppendUnsetPairs(size_t firstLine, size_t count);
  void clear();

 private:
  // Either explicit lines, or (pairCount > 0) the unset pairs of script lines firstLine on.
  struct Segment {
    utils::TextList lines;
    size_t firstLine = 0;
    size_t pairCount = 0;
    size_t Size() const { return pairCount > 0 ? 2 * pairCount : lines.size(); }
  };

  std::vector<Segment> segments_;
  size_t size_ = 0;
};

}  // namespace engine
