#include "engine/variables/variable_store.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "engine/variables/command_line_protection.h"
#include "engine/variables/engine_lock.h"
#include "utils/errors.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// Names and values are index-aligned and kept in definition order; the index maps each name to
// its position.
struct Store {
  std::unordered_map<std::string, size_t> index;
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::vector<std::string> persisted;              // as written, in order
  std::unordered_set<std::string> persistedUpper;  // the same names upper-cased
};

Store& TheStore() {
  static Store store;
  return store;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// Only running out of memory can make a lookup itself fail.
[[noreturn]] void FailLookup(int slot, std::string_view name) {
  throw utils::RuntimeError(utils::RuntimeMessage(slot) + std::string(name));
}

// Adds a name that is not defined yet; leaves the store unchanged when memory runs out.
void AddLocked(Store& store, std::string upperName, std::string_view value) {
  std::string text(value);
  store.names.reserve(store.names.size() + 1);
  store.values.reserve(store.values.size() + 1);
  store.index.emplace(upperName, store.names.size());
  store.names.push_back(std::move(upperName));
  store.values.push_back(std::move(text));
}

}  // namespace

void DefineVariable(std::string_view name, std::string_view value, std::string_view sourceTag) {
  try {
    std::string upperName = utils::UpperCase(name);
    Guard guard(EngineLock());
    Store& store = TheStore();
    auto found = store.index.find(upperName);
    if (found == store.index.end()) {
      AddLocked(store, std::move(upperName), value);
    } else if (!IsProtectedFromScript(upperName, sourceTag)) {
      store.values[found->second] = value;
    }
  } catch (const std::bad_alloc&) {
    FailLookup(utils::msgSetUndefinedVariable, name);
  }
}

void SetVariable(std::string_view name, std::string_view value, std::string_view sourceTag) {
  try {
    std::string upperName = utils::UpperCase(name);
    if (IsProtectedFromScript(upperName, sourceTag)) return;
    Guard guard(EngineLock());
    Store& store = TheStore();
    auto found = store.index.find(upperName);
    if (found == store.index.end()) {
      AddLocked(store, std::move(upperName), value);
    } else {
      store.values[found->second] = value;
    }
  } catch (const std::bad_alloc&) {
    FailLookup(utils::msgSetUndefinedVariable, name);
  }
}

std::string GetVariable(std::string_view name) {
  try {
    std::string upperName = utils::UpperCase(name);
    Guard guard(EngineLock());
    const std::string* value = FindVariableValueLocked(upperName);
    return value ? *value : std::string();
  } catch (const std::bad_alloc&) {
    FailLookup(utils::msgGetUndefinedVariable, name);
  }
}

bool VariableExists(std::string_view name) {
  std::string upperName = utils::UpperCase(name);
  Guard guard(EngineLock());
  return TheStore().index.contains(upperName);
}

size_t VariableCount() {
  Guard guard(EngineLock());
  return TheStore().names.size();
}

void DeleteVariable(std::string_view name) {
  if (name.empty()) return;
  std::string upperName = utils::UpperCase(name);
  Guard guard(EngineLock());
  Store& store = TheStore();
  auto found = store.index.find(upperName);
  if (found == store.index.end()) return;
  const size_t position = found->second;
  store.index.erase(found);
  store.names.erase(store.names.begin() + static_cast<std::ptrdiff_t>(position));
  store.values.erase(store.values.begin() + static_cast<std::ptrdiff_t>(position));
  // Keeping definition order costs a renumbering of the later names; deletions are rare.
  for (size_t i = position; i < store.names.size(); ++i)
    store.index.find(store.names[i])->second = i;
}

void ClearVariables() {
  Guard guard(EngineLock());
  Store& store = TheStore();
  store.index.clear();
  store.names.clear();
  store.values.clear();
  store.persisted.clear();
  store.persistedUpper.clear();
}

bool AddPersistedVariable(std::string_view name) {
  std::string upperName = utils::UpperCase(name);
  Guard guard(EngineLock());
  Store& store = TheStore();
  if (store.persistedUpper.contains(upperName)) return false;
  store.persisted.reserve(store.persisted.size() + 1);
  std::string written(name);
  store.persistedUpper.insert(std::move(upperName));
  store.persisted.push_back(std::move(written));
  return true;
}

bool IsPersistedVariable(std::string_view name) {
  std::string upperName = utils::UpperCase(name);
  Guard guard(EngineLock());
  return TheStore().persistedUpper.contains(upperName);
}

std::vector<std::string> PersistedVariables() {
  Guard guard(EngineLock());
  return TheStore().persisted;
}

const std::string* FindVariableValueLocked(const std::string& upperName) {
  Store& store = TheStore();
  auto found = store.index.find(upperName);
  return found == store.index.end() ? nullptr : &store.values[found->second];
}

}  // namespace engine
