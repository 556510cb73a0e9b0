#include "engine/variables/variable_store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "engine/variables/command_line_protection.h"
#include "engine/variables/engine_lock.h"
#include "ui/worker_run.h"
#include "utils/errors.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"
#include "utils/text_index.h"

namespace engine {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Keys are upper case. An ASCII name is hashed and compared as it is, without building its
// upper-case form; any other name is upper-cased before it is looked up (LookUp below).
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return utils::HashUpperCase(name); }
};

struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return utils::SameTextAsciiLetters(a, b);
  }
};

struct Slot {
  std::string name;  // upper-cased
  std::string value;
  std::uint64_t version;
  bool watched = false;  // a VariableWatch follows the name
};

// Slots are kept in definition order; the index finds a name's slot (ignoring case) and reads
// the names where they stand in the slots.
struct Store {
  std::vector<Slot> slots;
  utils::TextIndex index;
  // Counts of additions and removals, so a VariableWatch knows when to look its names up again.
  std::uint64_t additions = 0;
  std::uint64_t removals = 0;
  std::vector<std::string> watchedNames;  // upper-cased, of every VariableWatch made
  std::vector<std::string> persisted;     // as written, in order
  std::unordered_set<std::string, NameHash, NameEqual> persistedUpper;
  // The slots that recent look-ups found, each kept in the entry its name's bytes choose
  // (RecentEntry): a script's lines read and write the same few names, and each is met again
  // in one place, without a search.
  mutable std::array<size_t, 16> recentlyFound = [] {
    std::array<size_t, 16> none;
    none.fill(kNone);
    return none;
  }();

  // Names of other lengths or other first or last bytes mostly take other entries.
  size_t& RecentEntry(std::string_view name) const {
    const size_t mix = name.empty()
                           ? 0
                           : static_cast<unsigned char>(name.front()) +
                                 3 * static_cast<size_t>(static_cast<unsigned char>(name.back()));
    return recentlyFound[(mix + name.size()) % recentlyFound.size()];
  }

  auto SlotNames() const {
    return [this](std::uint32_t position) { return std::string_view(slots[position].name); };
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

// Written under the lock, read without it by LatestVariableVersion.
std::atomic<std::uint64_t> latestVersion{0};

// Called under the engine lock only, so there is one writer at a time: a plain increment, not a
// locked read-modify-write (the lock orders the writers; the readers take what they find).
std::uint64_t NextVersion() {
  const std::uint64_t next = latestVersion.load(std::memory_order_relaxed) + 1;
  latestVersion.store(next, std::memory_order_relaxed);
  return next;
}

// Counts the changes of watched variables (and every clearing or removal), written under the
// lock: a watch whose names did not change answers without taking the lock.
std::atomic<std::uint64_t> watchedChanges{0};

void NoteWatchedChange() { watchedChanges.fetch_add(1, std::memory_order_release); }

using Guard = EngineLockHold;

// Only running out of memory can make a lookup itself fail.
[[noreturn]] void FailLookup(int slot, std::string_view name) {
  throw utils::RuntimeError(utils::RuntimeMessage(slot) + std::string(name));
}

// Calls use(key) with a form of the name that the index can look up directly.
template <typename Use>
decltype(auto) WithLookupKey(std::string_view name, Use use) {
  if (utils::IsAsciiText(name)) return use(name);
  const std::string upper = utils::UpperCase(name);
  return use(std::string_view(upper));
}

// Whether two texts of the same length hold the same bytes, compared in place a word at a time
// (the last word overlapping the one before), without a call: FindSlot stays a leaf function.
bool SameBytes(const char* a, const char* b, size_t size) {
  const auto same = [a, b]<typename Word>(Word, size_t at) {
    Word x;
    Word y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  };
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8)
      if (!same(std::uint64_t{}, at)) return false;
    return same(std::uint64_t{}, size - 8);
  }
  if (size >= 4) return same(std::uint32_t{}, 0) && same(std::uint32_t{}, size - 4);
  for (size_t at = 0; at < size; ++at)
    if (a[at] != b[at]) return false;
  return true;
}

size_t FindSlotInIndex(const Store& store, std::string_view name);

// Names are unique among the slots, so a slot of the same name is the one the index would
// find, whatever was added or removed since.
size_t FindSlot(const Store& store, std::string_view name) {
  // Compared byte for byte: a name written as stored (upper-case) is found there; any other
  // spelling goes through the index.
  size_t& recent = store.RecentEntry(name);
  if (recent < store.slots.size()) {
    const std::string& stored = store.slots[recent].name;
    if (stored.size() == name.size() && SameBytes(stored.data(), name.data(), name.size()))
      return recent;
  }
  const size_t at = FindSlotInIndex(store, name);
  if (at != kNone) recent = at;
  return at;
}

// FindSlot past the recent slot; kept apart so that the recent check stays a small function.
[[gnu::noinline]] size_t FindSlotInIndex(const Store& store, std::string_view name) {
  const std::uint32_t at = store.index.Find(name, store.SlotNames());
  return at == utils::TextIndex::kNone ? kNone : at;
}

// Adds a name that is not defined yet; leaves the store unchanged when memory runs out.
std::uint64_t AddLocked(Store& store, std::string_view name, std::string_view value) {
  if (store.slots.size() >= utils::TextIndex::kNone)
    throw utils::RuntimeError("Too many variables");
  std::string upper = utils::UpperCase(name);
  const bool watched = std::find(store.watchedNames.begin(), store.watchedNames.end(), upper) !=
                       store.watchedNames.end();
  store.slots.push_back(Slot{std::move(upper), std::string(value), NextVersion(), watched});
  try {
    store.index.Add(static_cast<std::uint32_t>(store.slots.size() - 1), store.SlotNames());
  } catch (...) {
    store.slots.pop_back();
    throw;
  }
  ++store.additions;
  if (store.slots.back().watched) NoteWatchedChange();
  return store.slots.back().version;
}

std::uint64_t AssignLocked(Slot& slot, std::string_view value) {
  slot.value = value;
  slot.version = NextVersion();
  if (slot.watched) NoteWatchedChange();
  return slot.version;
}

// The door of every change: the thread of a worker run that was given up changes nothing, so its
// late progress (PROGRESSTEXT, PROGRESS, the thread progress variables, the delegate tick that
// the next watchdog compares) never reaches a later wait. Asked under the lock under which
// AbandonWorkerRun marks the run, so no write passes the door once that call has returned.
bool WriterGivenUp() { return ui::CurrentWorkerAbandoned(); }

// Runs write(store, slot position or kNone) under the engine lock; running out of memory is the
// runtime's own error naming the variable.
template <typename Write>
std::uint64_t WriteUnderLock(std::string_view name, const Write& write) {
  try {
    Guard guard;
    Store& store = TheStore();
    const size_t at = FindSlot(store, name);
    if (WriterGivenUp()) return at == kNone ? 0 : store.slots[at].version;
    return write(store, at);
  } catch (const std::bad_alloc&) {
    FailLookup(utils::msgSetUndefinedVariable, name);
  }
}

}  // namespace

std::uint64_t DefineVariable(std::string_view name, std::string_view value,
                             std::string_view sourceTag) {
  return WriteUnderLock(name, [&](Store& store, size_t at) {
    if (at == kNone) return AddLocked(store, name, value);
    Slot& slot = store.slots[at];
    if (IsProtectedFromScript(slot.name, sourceTag)) return slot.version;
    return AssignLocked(slot, value);
  });
}

std::uint64_t SetVariable(std::string_view name, std::string_view value,
                          std::string_view sourceTag) {
  const bool isProtected = IsProtectedFromScript(name, sourceTag);
  return WriteUnderLock(name, [&](Store& store, size_t at) -> std::uint64_t {
    if (isProtected) return at == kNone ? 0 : store.slots[at].version;
    if (at == kNone) return AddLocked(store, name, value);
    return AssignLocked(store.slots[at], value);
  });
}

std::uint64_t WriteVariable(std::string_view name, std::string_view value,
                            std::string_view sourceTag) {
  const bool isProtected = IsProtectedFromScript(name, sourceTag);
  return WriteUnderLock(name, [&](Store& store, size_t at) {
    if (at == kNone) return AddLocked(store, name, isProtected ? std::string_view() : value);
    if (isProtected) return store.slots[at].version;
    return AssignLocked(store.slots[at], value);
  });
}

std::string GetVariable(std::string_view name) {
  try {
    Guard guard;
    const std::string* value = FindVariableValueLocked(name);
    return value ? *value : std::string();
  } catch (const std::bad_alloc&) {
    FailLookup(utils::msgGetUndefinedVariable, name);
  }
}

bool VariableExists(std::string_view name) {
  Guard guard;
  return FindSlot(TheStore(), name) != kNone;
}

std::uint64_t VariableVersion(std::string_view name) {
  Guard guard;
  const Store& store = TheStore();
  const size_t at = FindSlot(store, name);
  return at == kNone ? 0 : store.slots[at].version;
}

std::uint64_t LatestVariableVersion() { return latestVersion.load(std::memory_order_relaxed); }

std::uint64_t WatchedVariableChanges() { return watchedChanges.load(std::memory_order_acquire); }

size_t VariableCount() {
  Guard guard;
  return TheStore().slots.size();
}

void DeleteVariable(std::string_view name) {
  if (name.empty()) return;
  Guard guard;
  Store& store = TheStore();
  const size_t position = FindSlot(store, name);
  if (position == kNone || WriterGivenUp()) return;
  store.index.Remove(store.slots[position].name, static_cast<std::uint32_t>(position));
  store.slots.erase(store.slots.begin() + static_cast<std::ptrdiff_t>(position));
  ++store.removals;
  NextVersion();
  NoteWatchedChange();
  // Keeping definition order costs a renumbering of the later names; deletions are rare.
  for (size_t i = position; i < store.slots.size(); ++i)
    store.index.Move(store.slots[i].name, static_cast<std::uint32_t>(i + 1),
                     static_cast<std::uint32_t>(i));
}

void ClearVariables() {
  Guard guard;
  Store& store = TheStore();
  store.slots.clear();
  store.index.Clear();
  ++store.removals;
  NextVersion();
  NoteWatchedChange();
  store.persisted.clear();
  store.persistedUpper.clear();
}

bool AddPersistedVariable(std::string_view name) {
  std::string upperName = utils::UpperCase(name);
  Guard guard;
  Store& store = TheStore();
  if (store.persistedUpper.contains(upperName)) return false;
  // Room first, so the two lists stay in step when memory runs out; growth stays geometric.
  if (store.persisted.size() == store.persisted.capacity())
    store.persisted.reserve(std::max<size_t>(16, 2 * store.persisted.capacity()));
  std::string written(name);
  store.persistedUpper.insert(std::move(upperName));
  store.persisted.push_back(std::move(written));
  return true;
}

bool IsPersistedVariable(std::string_view name) {
  Guard guard;
  const Store& store = TheStore();
  return WithLookupKey(name, [&store](std::string_view key) {
    return store.persistedUpper.find(key) != store.persistedUpper.end();
  });
}

std::vector<std::string> PersistedVariables() {
  Guard guard;
  return TheStore().persisted;
}

void AbandonWorkerRun(ui::WorkerRun& run) {
  {
    Guard guard;
    run.abandoned = true;
  }
  run.Abandon();
}

const std::string* FindVariableValueLocked(std::string_view name) {
  Store& store = TheStore();
  const size_t at = FindSlot(store, name);
  return at == kNone ? nullptr : &store.slots[at].value;
}

VariableWatch::VariableWatch(std::vector<std::string> names)
    : names_(std::move(names)), slots_(names_.size(), kNone) {
  Guard guard;
  Store& store = TheStore();
  for (const std::string& name : names_) {
    std::string upper = utils::UpperCase(name);
    const size_t at = FindSlot(store, upper);
    if (at != kNone) store.slots[at].watched = true;
    if (std::find(store.watchedNames.begin(), store.watchedNames.end(), upper) ==
        store.watchedNames.end())
      store.watchedNames.push_back(std::move(upper));
  }
}

const std::vector<std::uint64_t>& VariableWatch::Read() {
  if (resolved_ && watchedChanges.load(std::memory_order_acquire) == changes_) return versions_;
  versions_.resize(names_.size());
  Guard guard;
  changes_ = watchedChanges.load(std::memory_order_relaxed);
  const Store& store = TheStore();
  const bool all = !resolved_ || store.removals != removals_;
  if (all || store.additions != additions_) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (all || slots_[i] == kNone) slots_[i] = FindSlot(store, names_[i]);
    additions_ = store.additions;
    removals_ = store.removals;
    resolved_ = true;
  }
  for (size_t i = 0; i < names_.size(); ++i)
    versions_[i] = slots_[i] == kNone ? 0 : store.slots[slots_[i]].version;
  return versions_;
}

}  // namespace engine
