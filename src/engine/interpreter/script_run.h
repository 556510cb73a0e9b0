#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/control_flow/flow_state.h"
#include "engine/hosts/media_host.h"
#include "engine/interpreter/action_states.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/instance_lock.h"
#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"
#include "utils/text_list.h"

namespace engine {

// What the dialog commands remember between lines of one run (all empty or 0 at its start).
struct DialogCommandState {
  std::string currentDialogKey;   // key of the dialog shown last
  std::string pendingRestoreKey;  // texts to put back before the next dialog is prepared
  std::string customAnswer;       // filled by a display that ended with a custom answer
  std::string lastProgressText;   // PROGRESSTEXT and PROGRESS as last reported to a modeless
  std::int64_t lastProgressPosition = 0;  // dialog
};

// One run of the script: the script itself, the program counter and everything the commands
// share while the main loop runs. Main thread only.
class ScriptRun {
 public:
  ScriptRun(const ScriptLists& script, const ParameterLists& parameters);
  // With the lines prepared beforehand: used when built for exactly these lists, else the lines
  // are prepared here.
  ScriptRun(const ScriptLists& script, const ParameterLists& parameters, PreparedLines prepared);

  const ScriptLists& Script() const { return script_; }
  const ParameterLists& Parameters() const { return parameters_; }
  size_t LineCount() const { return script_.commands.size(); }

  // Lines consumed: the next line fetched has this index, the current line is one before.
  size_t programCounter = 0;
  // False until the first line has been fetched, and again when a fetch found nothing left to
  // run (the run then ends normally).
  bool lineFetched = false;
  std::string command;  // the command name of the current line

  size_t CurrentLine() const { return programCounter - 1; }
  std::string_view CommandAt(size_t line) const { return script_.commands.at(line); }
  bool IsCommentedOut(size_t line) const {
    return line < commentedOut_.size() && commentedOut_[line];
  }
  // The line is neither commented out nor an "Ignore" line.
  bool IsNavigable(size_t line) const {
    return !prepared_.commands.at(line).ignore && !commentedOut_[line];
  }
  // The known command of the line; null for a name outside the command table.
  const CommandTable::Entry* CommandEntryAt(size_t line) const {
    return commandTable_.At(prepared_.commands.at(line).entry);
  }
  // The lines as prepared, for the check before the first line.
  const PreparedLines& Prepared() const { return prepared_; }
  // Zeroed room for the include depths of every line (see TakeLineRoom).
  std::vector<std::int32_t> TakeIncludeDepthRoom() {
    return TakeLineRoom(prepared_.room.includeDepths, LineCount());
  }

  // Field n of the current line (field 0 is its key); empty when no parameter store holds the
  // line's key, an index error beyond the end of the store.
  // Inline: a command reads a few fields on every line.
  std::string_view Field(size_t n) const { return FieldOf(CurrentLine(), n); }
  std::string_view FieldOf(size_t line, size_t n) const { return FieldsOf(line)[n]; }

  // The fields of one line with the line checked once, for a command that reads several: each
  // field is still checked against the end of the store, with the errors of FieldOf.
  class LineFields {
   public:
    LineFields() = default;  // the line's key is in no store: every field is empty
    LineFields(const ParameterStore& store, size_t position) : store_(&store), at_(position) {}
    std::string_view operator[](size_t n) const {
      return store_ == nullptr ? std::string_view() : store_->EntryAfter(at_, n);
    }

   private:
    const ParameterStore* store_ = nullptr;
    size_t at_ = 0;
  };
  LineFields FieldsOf(size_t line) const {
    const LineKeyPlace place = KeyPlaceOf(line);
    if (place.position == LineKeyPlace::kNowhere) return {};
    return {parameters_[place.store], place.position};
  }
  LineFields CurrentFields() const { return FieldsOf(CurrentLine()); }

  // Room for the expanded fields of a command that stores what it computes and neither waits
  // nor runs other lines meanwhile: kept from line to line, so that expanding allocates nothing
  // once it has grown.
  std::array<std::string, 2> fieldRoom;

  // Control flow (engine/control_flow/control_flow.h).
  ControlFlowState flow;
  int wizardDirection = 0;  // +1 next, -1 back, 0 cancelled: where a Wizard Loop goes on
  IncludeTracking include;
  LabelTable labels;

  ActionStates actionStates;

  std::string currentLanguage;
  std::string loadedLanguage;
  std::string currentOverrideCache;

  // Run-wide facts that the commands read.
  std::string setupFilePath;
  std::string rootDir;  // the runtime's own folder (the bundle's Contents/Library/)
  std::string nativeBitness = "Win32";
  std::string originalProductCode;
  bool deferredExtraction = false;  // the "/m=" media archive is unpacked when first needed
  bool offlineMediaReady = true;
  bool stateSaveSuppressed = false;
  bool anApplyInstallWasCalled = false;
  // The cache scope (all users or not) that an installing "Apply Changes" of this run wrote the
  // copy for: the state save at the end keeps it. Asked anew, the copy's own state file would
  // turn a cache folder that both scopes share (OVERRIDECACHE) into the per-user one.
  std::optional<bool> installedCacheAllUsers;
  std::vector<size_t> installLinesWithEngineOff;  // "Install Files" lines run with the engine off
  std::string lastMediaCacheFolder;
  MediaBlockRequest mediaBlock;            // of the last "Web Media Block" line
  MediaAcquisitionState mediaAcquisition;  // what earlier acquisitions of the run learned
  std::uint64_t modelessDialogHandle = 0;  // the modeless dialog on screen, 0 when none
  DialogCommandState dialogs;
  InstanceLock instanceLock;

  // A command ends the main loop (normal end of the run).
  void EndLoop() { loopEnded_ = true; }
  bool LoopEnded() const { return loopEnded_; }

 private:
  LineKeyPlace KeyPlaceOf(size_t line) const {
    static_cast<void>(prepared_.commands.at(line));
    // A key list shorter than the command list is a broken database: an index error as ever.
    if (line >= prepared_.keyPlaces.size()) static_cast<void>(script_.keys.at(line));
    return prepared_.keyPlaces[line];
  }

  const ScriptLists& script_;
  const ParameterLists& parameters_;
  PreparedLines prepared_;
  // One per command line; bytes, not bits, so that slices of a long script fill it at once.
  std::vector<std::uint8_t> commentedOut_;
  const CommandTable& commandTable_ = CommandTable::Instance();  // asked once, not per line
  bool loopEnded_ = false;
};

// Appends a line pair to the action states, line breaks written as "$NEWLINE$".
void AddActionState(ScriptRun& run, std::string_view name, std::string_view value);

}  // namespace engine
