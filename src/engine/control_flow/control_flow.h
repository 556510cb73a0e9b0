#pragma once

// The control flow of a script run.
//
// The script has no compiled structure: blocks, loops, labels, wizard loops and include levels
// are resolved while the script runs, by scanning the command names from the current line. The
// state lives in ScriptRun (`flow`, `include`, `labels`; types in flow_state.h) and changes only
// here, as one state machine driven by two calls of the main loop per line:
//
//   FetchNextLine (before every line)            the dispatch (per command)
//   1. skipToBranch: scan to the next Else,      BlockBookkeeping for End / Else / Else If
//      Else If or End of the current block          and every command after "Get Folder
//      (blocks.cpp)                                 Location" (blocks.cpp), then the handler:
//   2. skipToEnd: scan to its End (blocks.cpp)   If / Else If: condition -> open or mark the
//   3. include level of the next line: deeper       block, or skipToBranch (blocks.cpp)
//      saves the caller's state, shallower       While / Repeat / For Each / Until / Wend /
//      restores it (include_levels.cpp)             Next / Break / Continue: the loop stack and
//   4. inWizardLoop: step to the next dialog        JumpLoop (loops.cpp)
//      in the chosen direction or leave onto     Label, GoTo Label, Wizard Loop, Terminate ...,
//      the loop's End (navigation.cpp)              Return from Include Script (navigation.cpp,
//      else: the next line that is neither          include_levels.cpp)
//      commented out nor "Ignore"
//
// Flags and their meaning:
//   skipToBranch    a condition failed; the next fetch scans to the block's next branch
//   skipToEnd       a branch ran to its end; the next fetch scans to the block's End
//   endAfterSkip    the End about to run was found by a scan and closes its block
//   inWizardLoop    the fetch navigates a Wizard Loop by the dialogs' answers
//   leftWizardLoop  the End about to run closes the Wizard Loop just left, not an If
//   branchTaken     per open If block: whether one of its branches has run
//
// A scan that runs off the end of the script (a block or loop the checker would refuse) ends
// the run normally. Main thread only.

namespace engine {

class ScriptRun;
class CommandTable;

// Step 7 of the per-line preamble (see above). Never moves the program counter beyond the
// number of lines; when nothing is left to run it ends the run normally and leaves
// `lineFetched` false.
void FetchNextLine(ScriptRun& run);

// The End / Else / Else If bookkeeping that every command after "Get Folder Location" passes
// through; answers true when it handled the line completely.
bool BlockBookkeeping(ScriptRun& run);

// Moves the program counter from the current loop line to the partner line it needs: the loop's
// tail for "Break" and for a loop head whose body is skipped, the loop's head for "Continue",
// "Wend", "Next" and a failed "Until". `forward` set on a loop head means "stay" and on "Until"
// means "back to Repeat"; `nested` lands on the tail instead of after it; without `keep`, a jump
// from "Until" removes the top of the loop stack first. Nested loops on the way are passed over
// whole, however deep.
void JumpLoop(ScriptRun& run, bool forward, bool nested, bool keep);

// The condition of the current "If", "Else If", "While" or "Until" line: field 1 a variable (a
// name or a placeholder of one), field 2 the operator code, field 3 the value, field 4 NOT.
bool LineConditionHolds(const ScriptRun& run);

// Reads the include level of every script line from the setup database and checks it: a level
// that is missing or malformed, or a depth that is negative or too large, raises an error.
void LoadIncludeLevels(ScriptRun& run);

// Label names to their lines, from the script's "Label" lines (the first of a name counts).
void FillLabelTable(ScriptRun& run);

// Installs the handlers of the control commands (If, loops, labels, includes, terminate, ...).
void RegisterControlFlowCommands(CommandTable& table);

}  // namespace engine
