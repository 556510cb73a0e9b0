/*
 * Keeps the layout of the build settings file in one template, VisitLayout, which three visitors
 * walk. Validator checks the text settings, Writer turns settings into lines, and Reader fills
 * settings from lines in the same order. Each setting takes one line, except the runtime files,
 * which take a section ended by a "$" line. Group marks where an older, shorter file may stop;
 * Reader then leaves the remaining settings as they were passed in.
 */
#include "engine/project_lists/build_settings.h"

#include "engine/commands/command_fields.h"
#include "utils/errors.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// The file layout once, for writing and reading alike: each call names one setting in order;
// Group() starts a group that a file ending early leaves out.
template <typename Visitor>
void VisitLayout(BuildSettings& s, std::vector<std::string>& runtimeFiles, Visitor& v) {
  // The order of calls is the order of lines in the file, so moving one breaks reading of files
  // already written.
  v.Integer(s.buildMode, 1);
  v.Text(s.s2, 2);
  v.Flag(s.s3, 3);
  for (size_t i = 0; i < s.texts4to20.size(); ++i) v.Text(s.texts4to20[i], 4 + i);
  v.Flag(s.s21, 21);
  v.Text(s.s22, 22);
  v.Flag(s.s23, 23);
  v.Group();
  v.Flag(s.isSigned, 24);
  for (size_t i = 0; i < s.texts25to28.size(); ++i) v.Text(s.texts25to28[i], 25 + i);
  v.Group();
  // Compiler variables get their own length limit; every other text uses kSettingTextLimit.
  v.Text(s.compilerVariables, 29, kCompilerVariableTextLimit);
  v.Group();
  for (size_t i = 0; i < s.texts30to32.size(); ++i) v.Text(s.texts30to32[i], 30 + i);
  for (size_t i = 0; i < 6; ++i) v.Flag(s.flags33to40[i], 33 + i);
  v.Group();
  // flags33to40 is split over three groups: indexes 0..5 are S33..S38, index 6 is S39 and index 7
  // is S40.
  v.Flag(s.flags33to40[6], 39);
  v.Group();
  v.Flag(s.flags33to40[7], 40);
  v.Text(s.s41, 41);
  v.Group();
  v.Section(runtimeFiles);
  v.Group();
  v.Flag(s.s42, 42);
  v.Group();
  v.Text(s.s43, 43);
  v.Group();
  for (size_t i = 0; i < s.flags44to47.size(); ++i) v.Flag(s.flags44to47[i], 44 + i);
}

struct Validator {
  void Integer(std::int32_t&, size_t) {}
  void Flag(bool&, size_t) {}
  void Group() {}
  void Section(std::vector<std::string>&) {}
  void Text(std::string& text, size_t number, size_t limit = kSettingTextLimit) {
    if (text.size() > limit)
      throw utils::RuntimeError("Build setting S" + std::to_string(number) + " is longer than " +
                                std::to_string(limit) + " characters");
    // Each setting must fit on one line, or reading would take its second half as the next
    // setting.
    if (text.find_first_of("\r\n") != std::string::npos)
      throw utils::RuntimeError("Build setting S" + std::to_string(number) + " holds a line break");
  }
};

struct Writer {
  std::vector<std::string> lines;
  void Integer(std::int32_t& value, size_t) { lines.push_back(std::to_string(value)); }
  void Flag(bool& value, size_t) { lines.push_back(utils::BoolToUpperText(value)); }
  void Text(std::string& text, size_t, size_t = 0) { lines.push_back(text); }
  void Group() {}
  void Section(std::vector<std::string>& section) {
    lines.insert(lines.end(), section.begin(), section.end());
    // The "$" line ends the section for ReadSection.
    lines.push_back("$");
  }
};

struct Reader {
  LineSource& source;
  bool skipping = false;  // the file ended before the current group

  // The end of the file is checked only where a group starts, so settings before the first Group
  // are always read. Once skipping, the source stays at its end, so every later group skips too.
  void Group() { skipping = source.AtEnd(); }
  void Integer(std::int32_t& value, size_t) {
    if (skipping) return;
    const std::int64_t number = StrictInteger(source.ReadLine());
    // StrictInteger answers 64 bits, so values beyond the int32 range are rejected rather than
    // cut.
    if (number < INT32_MIN || number > INT32_MAX)
      throw utils::RuntimeError("\"" + std::to_string(number) + "\" is not a valid integer value.");
    value = static_cast<std::int32_t>(number);
  }
  void Flag(bool& value, size_t) {
    if (!skipping) value = utils::TextToBoolStrict(source.ReadLine());
  }
  void Text(std::string& text, size_t, size_t = 0) {
    if (!skipping) text = source.ReadLine();
  }
  void Section(std::vector<std::string>& section) {
    if (!skipping) section = ReadSection(source);
  }
};

}  // namespace

std::vector<std::string> ReadSection(LineSource& lines) {
  std::vector<std::string> section;
  while (!lines.AtEnd()) {
    std::string line = lines.ReadLine();
    // The "$" line is consumed but not kept; a source without one ends the section at the source's
    // end.
    if (line == "$") break;
    section.push_back(std::move(line));
  }
  return section;
}

void ValidateBuildSettings(const BuildSettings& settings) {
  // VisitLayout takes mutable references, so validation runs on a copy; runtime files are not
  // validated.
  BuildSettings copy = settings;
  std::vector<std::string> none;
  Validator validator;
  VisitLayout(copy, none, validator);
}

std::vector<std::string> SettingLines(const BuildSettings& settings,
                                      const std::vector<std::string>& runtimeFiles) {
  BuildSettings copy = settings;
  std::vector<std::string> files = runtimeFiles;
  Writer writer;
  VisitLayout(copy, files, writer);
  return std::move(writer.lines);
}

void ReadSettingLines(LineSource& lines, BuildSettings& settings,
                      std::vector<std::string>& runtimeFiles) {
  Reader reader{lines};
  VisitLayout(settings, runtimeFiles, reader);
}

}  // namespace engine
