#include "engine/variables/variable_expansion.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_store.h"
#include "utils/line_breaks.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// A name inserted again while its own value is still being scanned would be inserted for ever
// (the store does not change during an expansion): such re-insertions are followed this often in
// all, as the build-time expansion's passes, then the placeholder stays as written.
constexpr size_t kMaxSelfInsertions = 64;
constexpr size_t kMaxResultLength = kMaxExpandedLength;
// Placeholder bytes replaced in all: values that insert each other many times over without
// growing the result (empty values) would otherwise take time without end.
constexpr size_t kMaxReplacedBytes = kMaxExpandedLength;

constexpr size_t kNone = std::string_view::npos;

// The values being expanded, with how many pieces of each are on the stack. Expansions nest a
// few values deep, so a short list searched in place serves; a deeper nesting moves to a hash map
// so that each step stays cheap however deep it goes.
class OpenValues {
 public:
  bool Contains(const std::string* value) const {
    if (!deep_.empty()) return deep_.contains(value);
    return std::any_of(few_.begin(), few_.end(),
                       [value](const auto& open) { return open.first == value; });
  }

  void Add(const std::string* value) {
    if (deep_.empty()) {
      for (auto& open : few_)
        if (open.first == value) return static_cast<void>(++open.second);
      if (few_.size() < kFew) return few_.push_back({value, 1});
      deep_.insert(few_.begin(), few_.end());
      few_.clear();
    }
    ++deep_[value];
  }

  void Remove(const std::string* value) {
    if (!deep_.empty()) {
      auto open = deep_.find(value);
      if (--open->second == 0) deep_.erase(open);
      return;
    }
    auto open = std::find_if(few_.begin(), few_.end(),
                             [value](const auto& entry) { return entry.first == value; });
    if (--open->second == 0) {
      *open = few_.back();
      few_.pop_back();
    }
  }

  void Clear() {
    few_.clear();
    deep_.clear();
  }

 private:
  static constexpr size_t kFew = 16;
  std::vector<std::pair<const std::string*, size_t>> few_;
  std::unordered_map<const std::string*, size_t> deep_;
};

// The text still to be scanned, as a stack of pieces with the next one last. A value inserted for
// a placeholder is pushed in front of the rest, which scans exactly like splicing it into the text
// (a "$" at its end may pair with one after it) without copying the rest again for every
// insertion. The pieces point into the caller's text and into the store's values, which stay put
// while the engine lock is held. Below the piece being scanned lie the values it was inserted
// from: a value is being expanded while a piece of it is on the stack. A value whose last
// placeholder was replaced leaves an empty piece below the insertion, since that insertion is
// still part of its expansion.
class PendingText {
 public:
  // source: the stored value the text is, or null.
  PendingText(std::string_view text, const std::string* source) : scratch_(TakeScratch()) {
    Push(text, source);
  }
  ~PendingText() { GiveBackScratch(std::move(scratch_)); }
  PendingText(const PendingText&) = delete;
  PendingText& operator=(const PendingText&) = delete;

  size_t Size() const { return size_; }

  // Always taken (the answer is for the scan's sake, see PlainText).
  bool Push(std::string_view piece, const std::string* source) {
    if (source != nullptr) scratch_->open.Add(source);
    scratch_->pieces.push_back({piece, source});
    size_ += piece.size();
    return true;
  }

  bool GaveUp() const { return false; }
  void StopAtBound() {}

  // True while the value is being expanded.
  bool Inside(const std::string* value) const { return scratch_->open.Contains(value); }

  // Moves the text before the next "$" to out; false when no "$" is left (then all of it moved).
  bool MoveUpToDollar(std::string& out) {
    for (;;) {
      DropEnded();
      if (scratch_->pieces.empty()) return false;
      const std::string_view next = scratch_->pieces.back().text;
      const size_t dollar = next.find('$');
      Take(dollar == kNone ? next.size() : dollar, &out);
      if (dollar != kNone) return true;
    }
  }

  // With a "$" in front: the text between it and the next "$"; false when there is none. The
  // name is a view into the text when it lies in one piece (the usual case), else it is
  // gathered in a buffer of the scan.
  bool PeekName(std::string_view& name) const {
    const auto& pieces = scratch_->pieces;
    std::string_view first = pieces.back().text.substr(1);
    size_t dollar = first.find('$');
    if (dollar != kNone) {
      name = first.substr(0, dollar);
      return true;
    }
    std::string& gathered = scratch_->name;
    gathered.assign(first);
    for (auto piece = pieces.rbegin() + 1; piece != pieces.rend(); ++piece) {
      dollar = piece->text.find('$');
      gathered.append(piece->text.substr(0, dollar));
      if (dollar != kNone) {
        name = gathered;
        return true;
      }
    }
    return false;
  }

  // Removes count bytes from the front, appending them to out.
  void Take(size_t count, std::string* out) {
    while (count > 0) {
      DropEnded();
      count -= Consume(count, out);
    }
  }

  // Removes a placeholder of count bytes from the front; the values it ends stay open as empty
  // pieces until what is inserted for it has been scanned.
  void TakePlaceholder(size_t count) {
    auto& pieces = scratch_->pieces;
    auto& ended = scratch_->ended;
    while (count > 0) {
      count -= Consume(count, nullptr);
      if (!pieces.back().text.empty()) break;
      if (pieces.back().source != nullptr) ended.push_back(pieces.back().source);
      pieces.pop_back();
    }
    for (const std::string* source : ended) pieces.push_back({{}, source});
    ended.clear();
  }

  void MoveAll(std::string& out) { Take(size_, &out); }

 private:
  struct Piece {
    std::string_view text;
    const std::string* source;
  };

  // The containers of one scan, kept from scan to scan of the thread (scans nest: a quoted
  // expansion scans each value it inserts), so that a scan allocates nothing once they have
  // grown to what the texts need.
  struct Scratch {
    std::vector<Piece> pieces;
    OpenValues open;
    std::vector<const std::string*> ended;  // of TakePlaceholder
    std::string name;                       // a name spread over pieces
  };

  static std::vector<std::unique_ptr<Scratch>>& SpareScratch() {
    thread_local std::vector<std::unique_ptr<Scratch>> spare;
    return spare;
  }
  static std::unique_ptr<Scratch> TakeScratch() {
    auto& spare = SpareScratch();
    if (spare.empty()) return std::make_unique<Scratch>();
    std::unique_ptr<Scratch> scratch = std::move(spare.back());
    spare.pop_back();
    return scratch;
  }
  static void GiveBackScratch(std::unique_ptr<Scratch> scratch) {
    scratch->pieces.clear();
    scratch->open.Clear();
    scratch->ended.clear();
    try {
      SpareScratch().push_back(std::move(scratch));
    } catch (const std::bad_alloc&) {
      // Dropped: the next scan makes a new one.
    }
  }

  // Up to count bytes of the front piece; answers how many.
  size_t Consume(size_t count, std::string* out) {
    std::string_view& text = scratch_->pieces.back().text;
    const size_t part = std::min(count, text.size());
    if (out) out->append(text.substr(0, part));
    text.remove_prefix(part);
    size_ -= part;
    return part;
  }

  // Pops the scanned pieces in front: their values are expanded.
  void DropEnded() {
    auto& pieces = scratch_->pieces;
    while (!pieces.empty() && pieces.back().text.empty()) {
      const std::string* source = pieces.back().source;
      pieces.pop_back();
      if (source != nullptr) scratch_->open.Remove(source);
    }
  }

  std::unique_ptr<Scratch> scratch_;
  size_t size_ = 0;
};

// Work left for one expansion, shared by all the values a quoted expansion inserts.
struct Budget {
  size_t selfInsertions = kMaxSelfInsertions;
  size_t replacedBytes = kMaxReplacedBytes;
};

// Whether text holds a "$"; asked of every value inserted, most of them a few bytes long, which
// a loop in place reads faster than a call.
bool HoldsDollar(std::string_view text) {
  if (text.size() > 16) return text.find('$') != kNone;
  for (const char c : text)
    if (c == '$') return true;
  return false;
}

// An encoded line break ("$NEWLINE$", any case) stands at the front of text.
bool LineBreakAtFront(std::string_view text) {
  constexpr std::string_view kEncoded = "$NEWLINE$";
  return text.size() >= kEncoded.size() && text[kEncoded.size() - 1] == '$' &&
         (text[1] == 'N' || text[1] == 'n') &&
         utils::SameTextAsciiLetters(text.substr(0, kEncoded.size()), kEncoded);
}

// The usual text, scanned where it stands: ASCII, without an encoded line break, and no value
// that its placeholders insert holds a "$", so nothing inserted is scanned again. The scan of
// such a text visits every "$" of it (as the opening or the closing one of a name); meeting an
// encoded line break there, a value with a "$", or the bound (past which the rest is not
// visited) makes it give up, and the full scan starts over with the line breaks decoded.
class PlainText {
 public:
  // firstDollar: where the text's first "$" stands, found by the caller.
  PlainText(std::string_view text, size_t firstDollar) : text_(text), dollar_(firstDollar) {}

  size_t Size() const { return text_.size() - front_; }
  bool GaveUp() const { return gaveUp_; }

  bool MoveUpToDollar(std::string& out) {
    if (dollar_ < front_) dollar_ = text_.find('$', front_);
    Take((dollar_ == kNone ? text_.size() : dollar_) - front_, &out);
    if (dollar_ == kNone) return false;
    return !LineBreakAtFront(From(front_)) || GiveUp();
  }

  bool PeekName(std::string_view& name) {
    const size_t close = text_.find('$', front_ + 1);
    if (close == kNone) return false;  // no second "$": no line break either
    if (LineBreakAtFront(From(close))) return GiveUp();
    name = std::string_view(text_.data() + front_ + 1, close - front_ - 1);
    dollar_ = close;
    return true;
  }

  void Take(size_t count, std::string* out) {
    if (out && count > 0) out->append(text_.data() + front_, count);
    front_ += count;
  }
  void TakePlaceholder(size_t count) { front_ += count; }
  void MoveAll(std::string& out) { Take(Size(), &out); }

  bool Inside(const std::string* /*value*/) const { return false; }
  bool Push(std::string_view /*piece*/, const std::string* /*source*/) { return GiveUp(); }
  void StopAtBound() { GiveUp(); }

 private:
  std::string_view From(size_t at) const {
    return std::string_view(text_.data() + at, text_.size() - at);
  }

  bool GiveUp() {
    gaveUp_ = true;
    return false;
  }

  std::string_view text_;
  size_t front_ = 0;  // where the text not scanned yet starts
  // The last "$" found: while it stands at or after the front, no "$" lies between them (it is
  // the first "$" of the text, or the closing one of the name at the front); before the front
  // it is spent, and kNone when the text holds no more.
  size_t dollar_;
  bool gaveUp_ = false;
};

// The scan of PendingText or PlainText: appends the expansion of rest to out. written is the
// length the caller has produced already, counted against the result bound. Answers false when
// a plain scan gave up (out and budget are then to be dropped).
template <typename Text>
bool ScanPlaceholders(Text& rest, Budget& budget, size_t written, std::string& out) {
  std::string_view name;
  while (rest.MoveUpToDollar(out)) {
    if (!rest.PeekName(name)) break;
    const std::string* value = FindVariableValueLocked(name);
    if (value == nullptr) {
      // Keep "$name" and rescan from the closing "$": after a lone "$" it opens a placeholder.
      rest.Take(1 + name.size(), &out);
      continue;
    }
    const size_t placeholder = name.size() + 2;
    if (placeholder > budget.replacedBytes ||
        written + out.size() + rest.Size() - placeholder + value->size() > kMaxResultLength) {
      rest.StopAtBound();
      break;
    }
    budget.replacedBytes -= placeholder;
    rest.TakePlaceholder(placeholder);
    if (rest.Inside(value)) {
      if (budget.selfInsertions == 0) {
        out += '$';
        out += name;
        rest.Push("$", nullptr);  // as for an unknown name, the closing "$" is scanned again
        continue;
      }
      --budget.selfInsertions;
    }
    // A value without "$" would be scanned without a look-up: it goes straight to the result.
    if (!HoldsDollar(*value)) {
      out += *value;
    } else if (!rest.Push(*value, value)) {
      break;
    }
  }
  rest.MoveAll(out);
  return !rest.GaveUp();
}

// Expands text (line breaks already decoded), which is the stored value source or, with none, the
// caller's, appending to out; the caller holds the engine lock.
void ExpandLocked(std::string_view text, const std::string* source, Budget& budget, size_t written,
                  std::string& out) {
  PendingText rest(text, source);
  ScanPlaceholders(rest, budget, written, out);
}

// The full scan of ExpandVariablesInto into out (empty); the caller holds the engine lock.
// Kept apart so that the plain scan in front of it stays a small function.
[[gnu::noinline]] void ExpandWithLineBreaks(std::string_view text, std::string& out) {
  std::string decoded;
  if (utils::MayHoldEncodedLineBreak(text)) {
    decoded = utils::DecodeLineBreaks(text);
    text = decoded;
  }
  Budget budget;
  ExpandLocked(text, nullptr, budget, 0, out);
}

// ExpandVariablesInto for a text whose first "$" stands at firstDollar.
void ExpandFromDollar(std::string_view text, size_t firstDollar, std::string& out) {
  out.clear();
  EngineLockHold hold;
  if (utils::IsAsciiText(text)) {
    Budget budget;
    PlainText plain(text, firstDollar);
    if (ScanPlaceholders(plain, budget, 0, out)) return;
    out.clear();
  }
  ExpandWithLineBreaks(text, out);
}

}  // namespace

std::string ExpandVariables(std::string_view text) {
  std::string out;
  ExpandVariablesInto(text, out);
  return out;
}

void ExpandVariablesInto(std::string_view text, std::string& out) {
  const size_t dollar = text.find('$');
  if (dollar == kNone) return static_cast<void>(out.assign(text));
  ExpandFromDollar(text, dollar, out);
}

std::string_view ExpandedText(std::string_view text, std::string& buffer) {
  const size_t dollar = text.find('$');
  if (dollar == kNone) return text;
  ExpandFromDollar(text, dollar, buffer);
  return buffer;
}

std::string ExpandVariablesQuoted(std::string_view text) {
  if (text.find('$') == kNone) return std::string(text);
  const std::string decoded = utils::DecodeLineBreaks(text);
  EngineLockHold hold;
  Budget budget;
  std::string out;
  size_t position = 0;
  std::string name;
  std::string expanded;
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
    expanded.clear();
    ExpandLocked(*value, value, budget, out.size(), expanded);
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
