/*
 * Builds the fixed dispatch table. A name's position across the two lists is its index, small
 * enough to store per script line as one byte, and the list it sits in decides whether block
 * bookkeeping runs before its handler. Instance builds the single table on first use and lets
 * InstallCommandGroups fill the handlers before returning it; Set, IndexOf and Find all look names
 * up through byName_, which maps each name to its slot in entries_.
 */
#include "engine/interpreter/command_table.h"

#include "engine/interpreter/command_groups.h"
#include "utils/errors.h"

namespace engine {
namespace {

// The names before "Get Folder Location" (inclusive) run without the block bookkeeping; every
// later name, and every unknown one, passes through it first.
constexpr std::string_view kBeforeBookkeeping[] = {
    "Install Files",        "Create Link",        "Create File Type",
    "Create Folder",        "Create Shortcut",    "Advertised Shortcut",
    "Set Access Control",   "Set Owner",          "Set Group",
    "Reboot Computer",      "Reboot and Resume",  "Reboot and Login",
    "Write to Binary File", "Rename File/Folder", "Set 64 Bit Mode",
    "Edit INI File",        "Delete Files",       "Run Program",
    "Run Program As",       "File Bag",           "Download File",
    "Display Dialog",       "Hide Dialog",        "Web Media Block",
    "Get Folder Location",
};

// These names take indexes after the 25 above, so "Apply Changes" is 25; reordering either list
// shifts every later index.
constexpr std::string_view kAfterBookkeeping[] = {
    "Apply Changes",
    "Terminate Install",
    "Terminate with Exit Code",
    "Comment",
    "Wend",
    "Repeat",
    "For Each",
    "Next",
    "Break",
    "Continue",
    "Wizard Loop",
    "Define Component",
    "Evaluate Expression",
    "Copy/Move Local Files",
    "Read from Binary File",
    "Is Native Setup Installed",
    "Get Temporary File",
    "Get INI File Settings",
    "Get Environment",
    "Generate GUID",
    "Find All Files",
    "Does File/Folder Exist",
    "Check Disk Space",
    "Set Component Visibility",
    "Get Component Space",
    "Set Component Choice",
    "Save Feature Selections",
    "Prompt for Text",
    "Load Feature Selections",
    "Browse for Folder",
    "Browse for File",
    "Replace String",
    "Match Regular Expression",
    "Localization Variable",
    "Get String Position",
    "Get String Length",
    "Get Link Target",
    "Format String",
    "Extract 7Zip Archive",
    "Compress 7Zip Archive",
    "Extract Path",
    "Run Script",
    "Convert Path",
    "Convert Case",
    "Check File Version",
    "Get File Version",
    "Get File Size",
    "Get Native Settings",
    "Refresh Shell",
    "Read from Text File",
    "Parse String",
    "Mathematics",
    "Write to Text File",
    "Delete Component",
    "Get Component State",
    "Set Component State",
    "Set Component Space",
    "Remove Directory",
    "Delete Files Recursive",
    "Sleep",
    "MessageBox",
    "If",
    "Else If",
    "While",
    "Until",
    "Set Variable",
    "Return from Include Script",
    "GoTo Label",
};

}  // namespace

CommandTable::CommandTable() {
  for (auto name : kBeforeBookkeeping) entries_.push_back({name, false, nullptr});
  for (auto name : kAfterBookkeeping) entries_.push_back({name, true, nullptr});
  // Keeps every index below kUnknown, so IndexOf's byte cast never equals the unknown marker.
  static_assert(std::size(kBeforeBookkeeping) + std::size(kAfterBookkeeping) < kUnknown);
  // The keys are views into the static name arrays, which outlive the table; emplace keeps the
  // first index of a repeated name.
  for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, i);
}

void CommandTable::Set(std::string_view name, CommandHandler handler) {
  auto it = byName_.find(name);
  if (it == byName_.end()) throw utils::RuntimeError("Unknown command " + std::string(name));
  entries_[it->second].handler = std::move(handler);
}

std::uint8_t CommandTable::IndexOf(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? kUnknown : static_cast<std::uint8_t>(it->second);
}

const CommandTable::Entry* CommandTable::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

CommandTable& CommandTable::Instance() {
  // A function-local static is initialised once, even with concurrent first callers, so every
  // handler is installed before any caller gets the table.
  static CommandTable table = [] {
    CommandTable filled;
    InstallCommandGroups(filled);
    return filled;
  }();
  return table;
}

}  // namespace engine
