#include "engine/variables/variable_expansion.h"

#include <mutex>
#include <vector>

#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_store.h"
#include "utils/line_breaks.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// Bounds for values that refer to themselves, directly or through others; far above any sane
// nesting.
constexpr size_t kMaxInsertions = 20000;
constexpr size_t kMaxResultLength = kMaxExpandedLength;

constexpr size_t kNone = std::string_view::npos;

// The text still to be scanned, as a stack of pieces with the next one last. A value inserted for
// a placeholder is pushed in front of the rest, which scans exactly like splicing it into the text
// (a "$" at its end may pair with one after it) without copying the rest again for every
// insertion. The pieces point into the caller's text and into the store's values, which stay put
// while the engine lock is held.
class PendingText {
 public:
  explicit PendingText(std::string_view text) { Push(text); }

  size_t Size() const { return size_; }

  void Push(std::string_view piece) {
    if (piece.empty()) return;
    pieces_.push_back(piece);
    size_ += piece.size();
  }

  // Moves the text before the next "$" to out; false when no "$" is left (then all of it moved).
  bool MoveUpToDollar(std::string& out) {
    while (!pieces_.empty()) {
      std::string_view& next = pieces_.back();
      const size_t dollar = next.find('$');
      if (dollar == kNone) {
        Take(next.size(), &out);
        continue;
      }
      Take(dollar, &out);
      return true;
    }
    return false;
  }

  // With a "$" in front: the text between it and the next "$"; false when there is none.
  bool PeekName(std::string& name) const {
    name.clear();
    bool first = true;
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
      std::string_view text = *piece;
      if (first) text.remove_prefix(1);
      first = false;
      const size_t dollar = text.find('$');
      name.append(text.substr(0, dollar));
      if (dollar != kNone) return true;
    }
    return false;
  }

  // Removes count bytes from the front, appending them to out when given.
  void Take(size_t count, std::string* out = nullptr) {
    while (count > 0) {
      std::string_view& next = pieces_.back();
      const size_t part = std::min(count, next.size());
      if (out) out->append(next.substr(0, part));
      next.remove_prefix(part);
      size_ -= part;
      count -= part;
      if (next.empty()) pieces_.pop_back();
    }
    while (!pieces_.empty() && pieces_.back().empty()) pieces_.pop_back();
  }

  void MoveAll(std::string& out) { Take(size_, &out); }

 private:
  std::vector<std::string_view> pieces_;
  size_t size_ = 0;
};

// Work left for one expansion, shared by all the values a quoted expansion inserts.
struct Budget {
  size_t insertions = kMaxInsertions;
};

// Expands text (line breaks already decoded); the caller holds the engine lock. written is the
// length the caller has produced already, counted against the result bound.
std::string ExpandLocked(std::string_view text, Budget& budget, size_t written = 0) {
  std::string out;
  out.reserve(text.size());
  PendingText rest(text);
  std::string name;
  while (rest.MoveUpToDollar(out)) {
    if (!rest.PeekName(name)) break;
    const std::string* value = FindVariableValueLocked(name);
    if (value == nullptr) {
      // Keep "$name" and rescan from the closing "$": after a lone "$" it opens a placeholder.
      rest.Take(1 + name.size(), &out);
      continue;
    }
    const size_t placeholder = name.size() + 2;
    if (budget.insertions == 0 ||
        written + out.size() + rest.Size() - placeholder + value->size() > kMaxResultLength)
      break;
    --budget.insertions;
    rest.Take(placeholder);
    rest.Push(*value);
  }
  rest.MoveAll(out);
  return out;
}

}  // namespace

std::string ExpandVariables(std::string_view text) {
  if (text.find('$') == kNone) return std::string(text);
  std::string decoded;  // most texts hold no line break: they are expanded where they stand
  if (utils::MayHoldEncodedLineBreak(text)) {
    decoded = utils::DecodeLineBreaks(text);
    if (decoded.find('$') == kNone) return decoded;
    text = decoded;
  }
  std::lock_guard<std::recursive_mutex> guard(EngineLock());
  Budget budget;
  return ExpandLocked(text, budget);
}

std::string ExpandVariablesQuoted(std::string_view text) {
  if (text.find('$') == kNone) return std::string(text);
  const std::string decoded = utils::DecodeLineBreaks(text);
  std::lock_guard<std::recursive_mutex> guard(EngineLock());
  Budget budget;
  std::string out;
  size_t position = 0;
  std::string name;
  for (;;) {
    const size_t open = decoded.find('$', position);
    const size_t close = open == kNone ? kNone : decoded.find('$', open + 1);
    if (close == kNone) break;
    name.assign(decoded, open + 1, close - open - 1);
    const std::string* value = FindVariableValueLocked(name);
    if (value == nullptr) {
      out.append(decoded, position, close - position);  // the closing "$" may open the next one
      position = close;
      continue;
    }
    const std::string expanded = ExpandLocked(*value, budget, out.size());
    if (out.size() + expanded.size() > kMaxResultLength) break;
    out.append(decoded, position, open - position);
    out += '"';
    out += utils::ReplaceAll(expanded, "\"", "\"\"");
    out += '"';
    position = close + 1;
  }
  out.append(decoded, position);
  return out;
}

}  // namespace engine
