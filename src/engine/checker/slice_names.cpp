/*
 * Keeps, for one slice of the script, the names its own lines define and remove, and a log of
 * changes and of questions it cannot yet answer. Define and Remove update two local sets and
 * append a change. Require and RequireAbsent answer from those sets when the slice itself decided
 * the name, and otherwise log the question. Replay later runs the log in order against the shared
 * table.
 */
#include "engine/checker/slice_names.h"

namespace engine::checker {

void SliceNames::Define(std::string_view name) {
  // A name the slice already defined logs nothing more, so repeated Defines keep the log short.
  if (defined_.Contains(name)) return;
  removed_.Remove(name);
  defined_.Define(name);
  events_.push_back({Event::kDefine, 0, std::string(name), {}, {}});
}

// A Remove is logged every time, even for a name the slice never defined, since the shared table
// may hold it.
void SliceNames::Remove(std::string_view name) {
  defined_.Remove(name);
  removed_.Define(name);
  events_.push_back({Event::kRemove, 0, std::string(name), {}, {}});
}

bool SliceNames::Require(size_t line, std::string_view name, std::string_view text) {
  if (const std::optional<bool> known = Known(name)) return *known;
  // Asked before, and the slice's lines have not touched the name since (else it would be known
  // here): the replay gives the same answer, or stops at the earlier question.
  if (asked_.Contains(name)) return true;
  asked_.Define(name);
  events_.push_back({Event::kRequire, static_cast<std::int32_t>(line), {}, name, text});
  return true;
}

bool SliceNames::RequireAbsent(size_t line, std::string_view name, std::string_view message) {
  if (const std::optional<bool> known = Known(name)) return !*known;
  // Unlike Require, no asked_ set limits this, so each unresolved call logs its own question with
  // its own message.
  events_.push_back({Event::kRequireAbsent, static_cast<std::int32_t>(line), {}, name, message});
  return true;
}

std::optional<bool> SliceNames::Known(std::string_view name) const {
  if (defined_.Contains(name)) return true;
  if (removed_.Contains(name)) return false;
  return std::nullopt;
}

std::optional<CheckFailure> SliceNames::Replay(KnownNames& table) const {
  for (const Event& event : events_) {
    switch (event.kind) {
      case Event::kDefine:
        table.Define(event.changed);
        break;
      case Event::kRemove:
        table.Remove(event.changed);
        break;
      case Event::kRequire:
        if (!table.Contains(event.asked))
          return CheckFailure{event.line, NotDefined(event.wording)};
        break;
      case Event::kRequireAbsent:
        if (table.Contains(event.asked))
          return CheckFailure{event.line, std::string(event.wording)};
        break;
    }
  }
  return std::nullopt;
}

}  // namespace engine::checker
