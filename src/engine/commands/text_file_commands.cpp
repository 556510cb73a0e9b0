#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/commands/file_commands.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr std::string_view kReadAllPrefix = "#READALL\\";

// The one text file "Read from Text File" reads on from line to line. Paths compare exactly:
// two spellings that differ in case are two files here.
struct OpenTextFile {
  std::string path;
  std::optional<utils::LineReader> reader;
};

OpenTextFile& Current() {
  static OpenTextFile file;
  return file;
}

void DefineWhenMissing(const std::string& name, const std::string& tag) {
  const std::string upper = utils::UpperCase(name);
  if (!upper.empty() && !VariableExists(upper)) DefineVariable(upper, "", tag);
}

void ReadFromTextFile(ScriptRun& run) {
  std::string path = CleanedField(run, 1);
  const bool wholeRest = path.compare(0, kReadAllPrefix.size(), kReadAllPrefix) == 0;
  if (wholeRest) path.erase(0, kReadAllPrefix.size());
  const std::string lineName = RawField(run, 2);
  const std::string endName = RawField(run, 3);
  const std::string tag = run.command + " Action";
  DefineWhenMissing(lineName, tag);
  DefineWhenMissing(endName, tag);
  auto reportEnd = [&](bool atEnd) {
    if (!endName.empty()) WriteResultVariable(endName, utils::BoolToUpperText(atEnd), run.command);
  };

  OpenTextFile& file = Current();
  if (path != file.path) {
    CloseOpenTextFile();
    try {
      if (utils::FileExistsEx(path, true)) file.reader = utils::LineReader::FromFile(path);
    } catch (const utils::IoError&) {
      file.reader.reset();  // a file that cannot be read counts as missing
    }
    if (!file.reader) {
      reportEnd(true);
      return;
    }
    file.path = path;
  }

  utils::LineReader& reader = *file.reader;
  if (!reader.AtEnd()) {
    std::string text = reader.ReadLine();
    while (wholeRest && !reader.AtEnd()) text += "$NEWLINE$" + reader.ReadLine();
    WriteResultVariable(lineName, text, run.command);
  }
  const bool atEnd = reader.AtEnd();
  if (atEnd) CloseOpenTextFile();
  reportEnd(atEnd);
}

// The file's lines; none for a missing file. A file that exists but cannot be read raises
// IoError: rewriting it would replace its content by the one new line.
std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<std::string> lines;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return lines;
  utils::LineReader reader = utils::LineReader::FromFile(path);
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

// A failure leaves the file as it was and is told in LASTERROR and the trace log.
void WriteToTextFile(ScriptRun& run) {
  const std::string path = CleanedField(run, 1);
  const std::string line = ExpandedField(run, 2);
  const bool atTop = utils::TextToBoolStrict(ExpandedField(run, 3));
  if (path == Current().path) CloseOpenTextFile();
  try {
    std::vector<std::string> lines = LinesOf(path);
    lines.insert(atTop ? lines.begin() : lines.end(), line);
    std::string text;
    for (const std::string& each : lines) text += each + "\n";
    utils::ReplaceFileContents(path, text);
  } catch (const utils::IoError& error) {
    WriteSetupLog("    " + run.command + " left the file untouched: " + error.what());
    WriteResultVariable("LASTERROR", error.what(), run.command);
  }
}

}  // namespace

void CloseOpenTextFile() { Current() = OpenTextFile{}; }

void RegisterTextFileCommands(CommandTable& table) {
  table.Set("Read from Text File", ReadFromTextFile);
  table.Set("Write to Text File", WriteToTextFile);
}

}  // namespace engine
