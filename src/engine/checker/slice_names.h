#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checker/checker_state.h"
#include "engine/checker/known_names.h"

namespace engine::checker {

// The names as the line rules of one slice of the script see them, for slices checked at the
// same time: what the slice's own lines define and remove is known at once; whether a name known
// from before the slice exists is asked of the table only when the slices are put together
// (Replay), in the order the lines asked. Until then such a question counts as passed: should
// it fail, its line is the slice's first fault anyway, and nothing after it counts. Such a name is
// asked once, so that the questions kept grow with the names, not with the lines.
class SliceNames {
 public:
  void Define(std::string_view name);
  void Remove(std::string_view name);
  // Whether the name exists, for the rule of line that reads it from text; when the slice cannot
  // tell, true, and the question is asked at the replay, failing as NotDefined(text). Both are
  // views of the script's fields, which outlive the replay.
  bool Require(size_t line, std::string_view name, std::string_view text);
  // Whether the name (as Require) does not exist; when the slice cannot tell, true, and the
  // question is asked at the replay, failing with message, a literal.
  bool RequireAbsent(size_t line, std::string_view name, std::string_view message);

  // Applies the slice's changes to the table in their order and asks its questions in
  // between; the first one that fails is the fault, and the changes after it are left out.
  std::optional<CheckFailure> Replay(KnownNames& table) const;

 private:
  // Known here: defined (true) or removed (false) by the slice's own lines.
  std::optional<bool> Known(std::string_view name) const;

  struct Event {
    enum Kind : std::uint8_t { kDefine, kRemove, kRequire, kRequireAbsent } kind;
    std::int32_t line = 0;
    std::string changed;       // the name defined or removed
    std::string_view asked;    // the name a question asks for
    std::string_view wording;  // the text not defined, or the message of RequireAbsent
  };
  KnownNames defined_;
  KnownNames removed_;
  KnownNames asked_;  // names from before the slice that a kept question asks for
  std::vector<Event> events_;
};

}  // namespace engine::checker
