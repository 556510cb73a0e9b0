#pragma once

namespace engine {

class ScriptRun;
class CommandTable;

// The script has no compiled structure: blocks, loops, labels, wizard loops and include levels
// are resolved while the script runs, by scanning the command names from the current line.

// Step 7 of the per-line preamble: pending skip scans, the include-level bookkeeping, then the
// wizard-loop step or the plain fetch of the next line (passing over commented-out and "Ignore"
// lines). Never moves the program counter beyond the number of lines; when nothing is left to
// run it ends the run normally and leaves `lineFetched` false.
void FetchNextLine(ScriptRun& run);

// The End / Else / Else If bookkeeping that every command after "Get Folder Location" passes
// through; answers true when it handled the line completely.
bool BlockBookkeeping(ScriptRun& run);

// Moves the program counter from the current loop line to the partner line it needs: the loop's
// tail for "Break" and for a loop head whose body is skipped, the loop's head for "Continue",
// "Wend", "Next" and a failed "Until". `forward` set on a loop head means "stay" and on "Until"
// means "back to Repeat"; `nested` lands on the tail instead of after it; without `keep`, a jump
// from "Until" removes the top of the loop stack first. A scan that runs off the script ends the
// run normally.
void JumpLoop(ScriptRun& run, bool forward, bool nested, bool keep);

// The condition of the current "If", "Else If", "While" or "Until" line: field 1 a variable (a
// name or a placeholder of one), field 2 the operator code, field 3 the value, field 4 NOT.
bool LineConditionHolds(const ScriptRun& run);

// Installs the handlers of the control commands (If, loops, labels, includes, terminate, ...).
void RegisterControlFlowCommands(CommandTable& table);

}  // namespace engine
