#include "engine/project_lists/include_expansion.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "engine/support/field_split.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {

namespace {

constexpr std::string_view kInclude = "Include Script";

bool IsInclude(const ScriptFileSections& file, size_t line) {
  return file.commands[line] == kInclude;
}

bool IsLiveInclude(const ScriptFileSections& file, size_t line) {
  return IsInclude(file, line) && file.commentFlags[line] != "C";
}

// Field 1 of an include line: the file name, "|", the include's name.
struct IncludeField {
  std::string fileName, includeName;
};

IncludeField IncludeFieldOf(const ScriptFileSections& file, size_t line) {
  const auto fields = file.FieldsOf(line);
  IncludeField field;
  SplitAtSeparator(fields.empty() ? std::string_view() : fields.front(), field.fileName,
                   field.includeName, "|");
  return field;
}

// The first line of every key (ignoring case): a later line of the same key must come with the
// same fields, since a look-up by key reads the first one's.
class KeyFields {
 public:
  void Check(const IncludedFile& file, size_t line, std::string_view upperKey, size_t at,
             const utils::TextList& locations) {
    auto [it, added] = first_.try_emplace(upperKey, First{&file, line, at});
    if (added) return;
    const First& first = it->second;
    if (first.file == &file && first.line == line) return;  // the same file included again
    if (std::ranges::equal(first.file->sections.FieldsOf(first.line), file.sections.FieldsOf(line)))
      return;
    throw utils::RuntimeError(
        "Parameter key \"" + file.sections.keys[line] + "\" occurs twice with different fields (" +
        std::string(locations[first.at]) + " and " + std::string(locations[at]) + ")");
  }

 private:
  struct First {
    const IncludedFile* file;
    size_t line, at;
  };
  std::unordered_map<std::string_view, First> first_;
};

void AppendLine(ExpandedScript& out, const IncludedFile& file, size_t line, std::string_view level,
                bool ignored) {
  const ScriptFileSections& s = file.sections;
  out.script.commands.push_back(ignored ? "Ignore" : s.commands[line]);
  out.script.keys.push_back(s.keys[line]);
  out.script.commentFlags.push_back(s.commentFlags[line]);
  out.script.mediaBlocks.push_back(s.mediaBlocks[line]);
  out.locations.push_back(SourceLocation(file, line));
  out.levels.push_back(level);
}

void AppendParameters(ExpandedScript& out, const IncludedFile& file) {
  for (const auto& entry : file.sections.parameters) out.parameters.push_back(entry);
}

}  // namespace

const IncludedFile& IncludeExpander::Read(const std::string& path, const std::string& shownPath) {
  auto [it, added] = byPath_.try_emplace(path);
  if (added) {
    try {
      it->second = std::make_unique<IncludedFile>(IncludedFile{shownPath, ReadScriptFile(path)});
    } catch (...) {
      byPath_.erase(it);
      throw;
    }
  }
  return *it->second;
}

const IncludedFile& IncludeExpander::Include(const std::string& fileName) {
  if (auto known = byName_.find(fileName); known != byName_.end()) return *known->second;
  std::string path = fileName;
  for (const auto& entry : includeFiles_) {
    if (utils::SameText(utils::NameWithoutExtension(utils::FileNameOf(entry)), fileName)) {
      path = entry;
      break;
    }
  }
  if (!utils::FileExistsEx(path, false))
    throw utils::RuntimeError("Include File \"" + fileName + "\" does not exist");
  // One spelling per file, so that a cycle is seen whatever names lead to it.
  const std::string canonical = std::filesystem::canonical(path).string();
  const IncludedFile& file = Read(canonical, canonical);
  byName_.emplace(fileName, &file);
  return file;
}

IncludeExpander::Plan& IncludeExpander::Open(const IncludedFile& file) {
  Plan& plan = plans_[&file];
  const ScriptFileSections& s = file.sections;
  plan.targets.assign(s.commands.size(), nullptr);
  plan.upperKeys.reserve(s.keys.size());
  for (const auto& key : s.keys) plan.upperKeys.push_back(utils::UpperCase(key));
  return plan;
}

void IncludeExpander::Grow(Plan& plan, size_t lines, const IncludedFile& file) const {
  plan.lines += lines;
  if (plan.lines > maxLines_)
    throw utils::RuntimeError("The script with its includes has more than " +
                              std::to_string(maxLines_) + " lines (at \"" + file.path + "\")");
}

// Finds the file behind every live include and how many lines each file expands to, walking
// each file once: a cycle, a missing file or a script too long is refused before any line is
// produced. The walk keeps its own stack, so a long chain of includes cannot exhaust the
// thread's.
void IncludeExpander::PlanIncludes(const IncludedFile& root) {
  struct Frame {
    const IncludedFile* file;
    Plan* plan;
    size_t line;
  };
  std::vector<Frame> stack = {{&root, &Open(root), 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const ScriptFileSections& s = frame.file->sections;
    if (frame.line == s.commands.size()) {
      frame.plan->mark = Plan::Mark::Done;
      stack.pop_back();
      continue;
    }
    const size_t line = frame.line;
    if (!IsLiveInclude(s, line)) {
      Grow(*frame.plan, 1, *frame.file);
      ++frame.line;
      continue;
    }
    const IncludedFile*& target = frame.plan->targets[line];
    if (target == nullptr) target = &Include(IncludeFieldOf(s, line).fileName);
    const auto known = plans_.find(target);
    if (known == plans_.end()) {
      Plan& opened = Open(*target);
      stack.push_back({target, &opened, 0});  // frame is not used again before it is back on top
      continue;
    }
    if (known->second.mark == Plan::Mark::Open)
      throw utils::RuntimeError("Include File \"" + IncludeFieldOf(s, line).fileName +
                                "\" includes itself");
    // A file without command lines leaves the include as an "Ignore" line.
    Grow(*frame.plan, std::max<size_t>(known->second.lines, 1), *frame.file);
    ++frame.line;
  }
}

ExpandedScript IncludeExpander::Expand(const std::string& scriptFile) {
  const IncludedFile& root = Read(std::filesystem::canonical(scriptFile).string(), scriptFile);
  PlanIncludes(root);
  ExpandedScript out;
  const size_t total = plans_.at(&root).lines;
  for (auto* list :
       {&out.script.commands, &out.script.keys, &out.script.commentFlags, &out.script.mediaBlocks})
    list->reserve(total);
  AppendParameters(out, root);

  struct Frame {
    const IncludedFile* file;
    const Plan* plan;
    size_t line;
    int depth;
    std::string level;
  };
  std::vector<Frame> stack;
  stack.push_back({&root, &plans_.at(&root), 0, 0, kProjectLevel});
  KeyFields keys;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const ScriptFileSections& s = frame.file->sections;
    if (frame.line == s.commands.size()) {
      stack.pop_back();
      continue;
    }
    const size_t line = frame.line++;
    const IncludedFile* target = IsInclude(s, line) ? frame.plan->targets[line] : nullptr;
    if (target != nullptr) {
      AppendParameters(out, *target);  // every inclusion adds its store, like a fresh read
      if (!target->sections.commands.empty()) {
        const int depth = frame.depth + 1;
        std::string level = IncludeFieldOf(s, line).includeName + "*" + std::to_string(depth);
        stack.push_back({target, &plans_.at(target), 0, depth, std::move(level)});
        continue;
      }
    }
    AppendLine(out, *frame.file, line, frame.level, IsInclude(s, line));
    keys.Check(*frame.file, line, frame.plan->upperKeys[line], out.locations.size() - 1,
               out.locations);
  }
  return out;
}

}  // namespace engine
