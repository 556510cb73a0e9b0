/*
 * Registers "Web Media Block" and "File Bag" and supplies the per-line acquisition that other
 * commands call. "Web Media Block" only stores the URLs, archive path and password in
 * run.mediaBlock. AcquireLineMediaBlock later copies that request, names it after the block the
 * script's table gives the current line, and has the media host fetch it in web builds. "File Bag"
 * first acquires its block, then hands over to the native engine, and only then copies its folder
 * into the support folder.
 */
#include "engine/commands/media_block_commands.h"

#include <string>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/commands/native_commands.h"
#include "engine/commands/worker_wait.h"
#include "engine/engine_globals.h"
#include "engine/hosts/media_host.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/stored_password.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "ui/message_box.h"
#include "utils/errors.h"
#include "utils/path_text.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr int kWebBuild = 2;

bool VariableTrue(const char* name) { return utils::TextToBoolDefault(GetVariable(name), false); }

// Splits at line feeds, drops every carriage return and skips empty lines; the appended "\n"
// flushes the last line, so "a\r\n\nb" gives {"a", "b"}.
std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text + "\n") {
    if (c != '\n') {
      if (c != '\r') line += c;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
  }
  return lines;
}

// The line's block as a folder of the data folder ("Part1/"); empty for none.
std::string LineMediaBlock(const ScriptRun& run) {
  const auto& blocks = run.Script().mediaBlocks;
  const size_t line = run.CurrentLine();
  // A line past the end of the table has no block.
  return line < blocks.size() ? utils::IncludeDelimiterIfAny(std::string(blocks[line]))
                              : std::string();
}

// Records the block for the acquisitions of the lines that follow; fetches nothing.
void WebMediaBlock(ScriptRun& run) {
  const std::string name = RawField(run, 1);
  run.mediaBlock.urls = NonEmptyLines(ExpandedField(run, 2));
  run.mediaBlock.archive = Globals().dataFolder + name + ".7zip";
  std::string entry = LookupStoredPassword(name);
  // A block with no stored password of its own falls back to the "OFFLINE" entry.
  if (entry.empty()) entry = LookupStoredPassword("OFFLINE");
  run.mediaBlock.password = ConvertStoredPassword(entry);
}

void FileBag(ScriptRun& run) {
  if (!AcquireLineMediaBlock(run, "File Bag Abort")) return;
  if (!HandOverNativeAction(run, "File Bag")) return;
  // Bags are named by the one-based line: index 4 gives "FileBag5".
  const std::string bag = "FileBag" + std::to_string(run.CurrentLine() + 1);
  const std::string source = Globals().dataFolder + LineMediaBlock(run) + bag;
  const std::string target = ExpandVariables("$SUPPORTDIR$" + bag);
  const bool copied = GetMediaHost().CopyFolderTree(source, target);
  const std::string resultName = ReferencedName(RawField(run, 4));
  if (!resultName.empty()) WriteResultVariable(resultName, copied ? target : "ERROR", "File Bag");
}

}  // namespace

bool AcquireLineMediaBlock(ScriptRun& run, const std::string& abortTag) {
  const std::string block = LineMediaBlock(run);
  // Nothing is fetched outside web builds, for a line with no block, or once an earlier failure
  // was marked.
  if (Globals().database.buildMode != kWebBuild || block.empty() || VariableTrue("ABORTEDONERROR"))
    return true;
  // A copy, so naming the block leaves run.mediaBlock unchanged for later lines.
  MediaBlockRequest request = run.mediaBlock;
  request.blockName = block;
  try {
    GetMediaHost().AcquireMediaBlock(run, request, run.mediaAcquisition);
    return true;
  } catch (const utils::RuntimeError& e) {
    // The trace keeps the reason also when no box shows it.
    ReportFailureReason(std::string("    ") + e.what());
    if (!Globals().silentMode) ui::ShowMessageBoxFor(0, e.what(), GetWizardCaption(), 16);
  }
  return EndOrMarkAborted(run, abortTag);
}

void RegisterMediaBlockCommands(CommandTable& table) {
  table.Set("Web Media Block", WebMediaBlock);
  table.Set("File Bag", FileBag);
}

}  // namespace engine
