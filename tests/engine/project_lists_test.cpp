/*
 * Tests the project list round trip. The writer turns build settings, a script file, dialog files
 * and list entries into a list file whose sections end in "$" lines, and the loader reads such a
 * file back, expands Include Script lines and runs the preprocessor. Helpers write script files in
 * their five sections and hand-made list files, so single settings and includes can be set up
 * without the writer. The fixture points the library folder at a temporary folder. After each test
 * it frees the loaded script, restores the library folder and resets the engine globals, because
 * the loader leaves its result in global state. Name lists are checked on their own, without the
 * fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/preprocessor/preprocess_compiler_variables.h"
#include "engine/project_lists/list_file_writer.h"
#include "engine/project_lists/name_lists.h"
#include "engine/project_lists/project_script.h"
#include "support/temp_dir.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/locations.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// One script line as WriteScript lays it out: its command, its parameter key, the fields stored
// under that key, its comment flag ("C" marks it commented out in the tests below) and its media
// block text.
struct Line {
  std::string command, key;
  std::vector<std::string> fields;
  std::string flag, media;
};

// A script file in its five sections.
void WriteScript(const std::string& path, const std::vector<Line>& lines) {
  // commands, keys, flags and media hold one line per script line, so the n-th line of each
  // belongs together; store holds each key followed by all of its fields.
  std::string commands, keys, store, flags, media;
  for (const auto& line : lines) {
    commands += line.command + "\n";
    keys += line.key + "\n";
    store += line.key + "\n";
    // A field of exactly "$" would read as a section end, so it is stored as "$DOLLAR$"; the
    // include test checks that the loader gives back "$".
    for (const auto& field : line.fields) store += (field == "$" ? "$DOLLAR$" : field) + "\n";
    flags += line.flag + "\n";
    media += line.media + "\n";
  }
  // Four "$" lines separate the five sections; with no script lines the file is just those four
  // lines.
  WriteTextFile(path, commands + "$\n" + keys + "$\n" + store + "$\n" + flags + "$\n" + media);
}

// Splits at each newline: only characters followed by a newline form a line, so text after the
// last newline is not returned, and an empty line comes back as an empty string.
std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = ReadTextFile(path), line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

// Settings that differ from the defaults everywhere.
engine::BuildSettings EverySettingSet() {
  engine::BuildSettings s;
  s.buildMode = 1;
  s.s2 = "two";
  s.s3 = true;
  for (size_t i = 0; i < s.texts4to20.size(); ++i) s.texts4to20[i] = "S" + std::to_string(4 + i);
  s.s21 = true;
  s.s22 = "S22";
  s.s23 = true;
  s.isSigned = true;
  s.texts25to28 = {"S25", "S26", "S27", "S28"};
  // Two comma-text entries, the second quoted because it holds a space; the round trip expects
  // MINE=1 and SPACED=a b back, and MINE to replace #MINE# in the script.
  s.compilerVariables = "MINE=1,\"SPACED=a b\"";
  s.texts30to32 = {"S30", "S31", "S32"};
  s.flags33to40 = {true, true, true, false, false, true, true, true};
  s.s41 = "S41";
  s.s42 = true;
  s.s43 = "S43";
  s.flags44to47 = {true, true, false, true};
  return s;
}

class ProjectLists : public ::testing::Test {
 protected:
  // savedLibrary_ is read before the library folder is pointed at dir_/library, so the destructor
  // can put it back; dir_ is declared first and so exists when the body runs.
  ProjectLists() : savedLibrary_(utils::LibraryFolder()) {
    fs::create_directories(dir_ / "src");
    fs::create_directories(dir_ / "out");
    utils::SetLibraryFolderForTesting(dir_ / "library");
  }
  // The loaded script, the library folder and the engine globals outlive a test, so each is undone
  // here and the next test starts from none of this test's state.
  ~ProjectLists() override {
    engine::FreeProjectScript();
    utils::SetLibraryFolderForTesting(savedLibrary_);
    engine::ResetGlobals();
  }
  std::string Load(const std::string& listFile, bool dropSigning = false) {
    std::string text = "untouched";
    // The three empty strings add no compiler variables, language or S41 text, and the two -1
    // values leave S1 and S2 as the list gives them, as the defaults test shows; text keeps
    // "untouched" only if the loader writes no message.
    engine::LoadProjectScript(listFile, "", "", "", -1, -1, dropSigning, text);
    return text;
  }
  // A list file by hand: script name, four empty sections, then the given setting lines.
  std::string HandWrittenList(const std::vector<std::string>& settingLines) {
    // The first line names the script, looked for beside the list; the four "$" lines leave empty
    // the four sections that the writer puts after the script name.
    std::string text = "main.zelt\n$\n$\n$\n$\n";
    for (const auto& line : settingLines) text += line + "\n";
    WriteTextFile(dir_ / "out/list.txt", text);
    return dir_ / "out/list.txt";
  }
  std::vector<std::string> SettingsUpToS23() {
    // S1 to S23 in list order: S1 is 2, S2 is two, S3 is TRUE, S4 to S20 carry their own names as
    // text, S22 is S22, and S21 and S23 are FALSE; 23 lines in all.
    std::vector<std::string> lines = {"2", "two", "TRUE"};
    for (int i = 4; i <= 20; ++i) lines.push_back("S" + std::to_string(i));
    lines.insert(lines.end(), {"FALSE", "S22", "FALSE"});
    return lines;
  }
  // S1 to S41 at their defaults from S24 on, then the runtime files section.
  std::vector<std::string> SettingsWithRuntimeFiles(const std::vector<std::string>& files) {
    auto lines = SettingsUpToS23();
    lines.push_back("FALSE");          // S24
    lines.insert(lines.end(), 8, "");  // S25 to S32
    // Copied from a default BuildSettings, so these lines match the defaults whatever they are.
    for (bool flag : engine::BuildSettings{}.flags33to40)
      lines.push_back(flag ? "TRUE" : "FALSE");  // S33 to S40
    lines.push_back("");                         // S41
    // The runtime files follow S41 directly and end with "$", where the writer puts them before
    // S42; S42 to S47 are left out and so take their defaults.
    lines.insert(lines.end(), files.begin(), files.end());
    lines.push_back("$");
    return lines;
  }

  TempDir dir_;
  std::string savedLibrary_;
};

TEST_F(ProjectLists, WhatTheWriterWritesTheReaderReadsBack) {
  WriteTextFile(dir_ / "src/project.txt", "");
  WriteScript(dir_ / "src/project.txt", {{"Set Variable", "K1", {"A", "#MINE#"}, "", ""}});
  WriteTextFile(dir_ / "src/welcome.lfm", "dialog");
  WriteTextFile(dir_ / "src/welcome.lfm.qonf", "rules");
  // Only the first line names a side file; the test later expects the writer to have cut this file
  // back to that line.
  WriteTextFile(dir_ / "src/welcome.lfm.baggage", "picture.png\nsecond line goes\n");
  WriteTextFile(dir_ / "src/picture.png", "png");
  // Lies beside the list already, so the loader resolves the runtime file name there.
  WriteTextFile(dir_ / "out/runtime.zelt", "");

  const engine::BuildSettings settings = EverySettingSet();
  engine::TakeBuildSettings(settings);
  engine::SetProjectScriptFile(dir_ / "src/project.txt");
  engine::AddDialogFileEntry(dir_.Path() + "\\src\\welcome.lfm");  // "\" becomes "/"
  engine::AddWriterListEntry(engine::WriterList::RuntimeFiles, "runtime.zelt");
  // The line count checked below leaves no room for this entry, so it is not written.
  engine::AddWriterListEntry(engine::WriterList::Third, "never written");
  engine::WriteMediaListFile(dir_ / "out/list.txt", 2);

  const auto lines = LinesOf(dir_ / "out/list.txt");
  // 1 script name, 3 lines of dialog files with their end, 2 of side files, 4 of the two further
  // sections, 41 settings S1 to S41, the runtime file with its end, then the 6 settings S42 to
  // S47: 59 lines.
  ASSERT_EQ(lines.size(), 1u + 3 + 2 + 4 + 41 + 2 + 6);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 10),
              ElementsAre("project.zelt", "welcome.lfm", "welcome.lfm.qonf", "$", "picture.png",
                          "$", "", "", "$", "$"));
  // S1 sits at index 10, after the ten list lines, so S29 is at index 10 + 28.
  EXPECT_EQ(lines[10], "1");                              // S1
  EXPECT_EQ(lines[10 + 28], settings.compilerVariables);  // S29
  // The last eight lines: the runtime file, its end, S42 as TRUE, S43, then S44 to S47 as
  // EverySettingSet set them.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 8, lines.end()),
              ElementsAre("runtime.zelt", "$", "TRUE", "S43", "TRUE", "TRUE", "FALSE", "TRUE"));
  // The script is copied under its .zelt name, and the dialog, its rules file and its side file
  // are copied into out/ as well.
  for (const char* copied : {"project.zelt", "welcome.lfm", "welcome.lfm.qonf", "picture.png"})
    EXPECT_TRUE(fs::exists(dir_ / ("out/" + std::string(copied)))) << copied;
  EXPECT_EQ(ReadTextFile(dir_ / "src/welcome.lfm.baggage"), "picture.png\n");

  // Reads back the list just written, so every setting must survive both the write and the read.
  const std::string text = Load(dir_ / "out/list.txt");
  EXPECT_EQ(text, "Script compiled successfully");
  const auto& project = engine::LoadedProjectScript();
  engine::BuildSettings read = project.settings;
  // The preprocessor adds the build-time variables behind the project's own.
  EXPECT_THAT(
      utils::FromCommaText(read.compilerVariables),
      ::testing::IsSupersetOf({"MINE=1", "SPACED=a b", "BUILDMODE=SFX", "PELK_SIGNED=TRUE"}));
  // With the added variables set aside, every other setting must equal what was written.
  read.compilerVariables = settings.compilerVariables;
  EXPECT_EQ(read, settings);
  EXPECT_EQ(project.scriptFile, dir_ / "out/project.zelt");
  EXPECT_THAT(project.files, ElementsAre("welcome.lfm", "welcome.lfm.qonf"));
  EXPECT_THAT(project.sideFiles, ElementsAre("picture.png"));
  // The runtime file name is resolved to its full path beside the list.
  EXPECT_THAT(project.includeFiles, ElementsAre(dir_ / "out/runtime.zelt"));
  ASSERT_EQ(project.parameters.size(), 1u);
  // #MINE# has become 1, the value that MINE=1 gives among the compiler variables.
  EXPECT_THAT(project.parameters[0].Entries(), ElementsAre("K1", "A", "1"));
}

TEST_F(ProjectLists, AFileThatCannotBeCopiedStopsTheListFile) {
  WriteTextFile(dir_ / "src/project.txt", "");
  WriteTextFile(dir_ / "src/welcome.lfm", "dialog");  // its rules file is missing
  engine::TakeBuildSettings({});
  engine::SetProjectScriptFile(dir_ / "src/project.txt");
  engine::AddDialogFileEntry(dir_ / "src/welcome.lfm");
  try {
    // The writer copies each dialog together with its rules file, so the missing rules file stops
    // it with an IoError.
    engine::WriteMediaListFile(dir_ / "out/list.txt", 0);
    ADD_FAILURE() << "the missing rules file was not reported";
  } catch (const utils::IoError& e) {
    EXPECT_THAT(e.what(), HasSubstr("welcome.lfm.qonf"));
  }
  // No partial list file is left behind after the failure.
  EXPECT_FALSE(fs::exists(dir_ / "out/list.txt"));
}

TEST_F(ProjectLists, SettingsThatDoNotFitAreRefused) {
  engine::BuildSettings settings;
  // A text of 4097 characters is refused, as is one with a line break, which would not fit the
  // one-line-per-setting layout of the list file.
  settings.texts4to20[0] = std::string(4097, 'x');
  EXPECT_THROW(engine::TakeBuildSettings(settings), utils::RuntimeError);
  settings.texts4to20[0] = "two\nlines";
  EXPECT_THROW(engine::TakeBuildSettings(settings), utils::RuntimeError);
  settings.texts4to20[0].clear();
  // Compiler variables are not held to that length: 102400 characters are taken.
  settings.compilerVariables = std::string(102400, 'x');
  EXPECT_NO_THROW(engine::TakeBuildSettings(settings));
}

TEST_F(ProjectLists, AListThatEndsEarlyTakesTheDefaults) {
  // An empty script, so only the settings are under test.
  WriteScript(dir_ / "out/main.zelt", {});
  const std::string list = HandWrittenList(SettingsUpToS23());
  Load(list);
  engine::BuildSettings expected;
  // Only S1 to S23 come from the list; from S24 on every setting keeps its default.
  expected.buildMode = 2;
  expected.s2 = "two";
  expected.s3 = true;
  for (size_t i = 0; i < 17; ++i) expected.texts4to20[i] = "S" + std::to_string(4 + i);
  expected.s22 = "S22";
  engine::BuildSettings read = engine::LoadedProjectScript().settings;
  read.compilerVariables.clear();  // filled by the preprocessor
  EXPECT_EQ(read, expected);
  // This default is not empty, so the check shows that missing lines take defaults rather than
  // blanks.
  EXPECT_EQ(read.texts30to32[2], "Service Pack");

  // Signed, with certificate texts, but the caller drops the signing; S1 and S2 overridden.
  auto lines = SettingsUpToS23();
  // S24 as TRUE, the four texts S25 to S28, then S29 as A=1; the list ends there.
  lines.insert(lines.end(), {"TRUE", "c1", "c2", "c3", "c4", "A=1"});
  HandWrittenList(lines);
  std::string text;
  // The overrides: B=2 joins the compiler variables, German is the language, extra is the S41
  // text, 0 replaces S1, 7 replaces S2, and true drops the signing.
  engine::LoadProjectScript(list, "B=2", "German", "extra", 0, 7, true, text);
  const auto& dropped = engine::LoadedProjectScript().settings;
  // Dropping the signing clears S24 and the four texts after it, though the list set them.
  EXPECT_FALSE(dropped.isSigned);
  EXPECT_THAT(dropped.texts25to28, ElementsAre("", "", "", ""));
  EXPECT_EQ(dropped.buildMode, 0);
  EXPECT_EQ(dropped.s2, "7");
  // S1 of 0 is passed to the preprocessor as BUILDMODE=CD, as 1 was passed as SFX in the round
  // trip.
  EXPECT_THAT(utils::FromCommaText(dropped.compilerVariables),
              ::testing::IsSupersetOf({"B=2", "A=1", "LANGUAGE=German", "BUILDMODE=CD"}));
  // The language also lands in S10, S41 takes the given text, and the test expects S40 on.
  EXPECT_EQ(dropped.texts4to20[10 - 4], "German");
  EXPECT_EQ(dropped.s41, "extra");
  EXPECT_TRUE(dropped.flags33to40[40 - 33]);

  // A first setting that is not a number makes the load throw instead of returning a message.
  HandWrittenList({"not a number"});
  EXPECT_THROW(Load(list), utils::RuntimeError);
}

TEST_F(ProjectLists, IncludesExpandTwoLevelsWithTheirPlacesAndLevels) {
  const std::string inner = dir_ / "out/inner.zelt";
  WriteScript(inner, {{"Set Variable", "I1", {"C", "$"}, "", ""}});
  // Include fields read "name|label"; the label comes back in includeLevels together with the
  // depth.
  WriteScript(dir_ / "out/outer.zelt", {{"Set Variable", "O1", {"A", "1"}, "", ""},
                                        {"Include Script", "O2", {"inner|R2"}, "", ""},
                                        {"Set Variable", "O3", {"B", "1"}, "", "media"}});
  WriteTextFile(dir_ / "out/empty.zelt", "");
  // M3 is commented out with flag C, so its missing file is never looked for; empty.zelt has no
  // content at all, not even section ends.
  WriteScript(dir_ / "out/main.zelt", {{"Comment", "M1", {"x"}, "", ""},
                                       {"Include Script", "M2", {"outer|R1"}, "", ""},
                                       {"Include Script", "M3", {"missing|R"}, "C", ""},
                                       {"Include Script", "M4", {"empty|R"}, "", ""},
                                       {"Set Variable", "M5", {"D", "1"}, "", ""}});
  // main.zelt names its includes without the extension, while the runtime files list them with
  // .zelt.
  const auto lines = SettingsWithRuntimeFiles({"outer.zelt", "inner.zelt", "empty.zelt"});
  Load(HandWrittenList(lines));

  const auto& project = engine::LoadedProjectScript();
  const std::string main = dir_ / "out/main.zelt";
  const std::string outer = fs::canonical(dir_ / "out/outer.zelt").string();
  const std::string innerPath = fs::canonical(inner).string();
  // Includes that are commented out or empty become "Ignore"; the preprocessor then names
  // commented-out lines "Comment" while the project is loaded.
  EXPECT_THAT(project.script.commands,
              ElementsAre("Comment", "Set Variable", "Set Variable", "Set Variable", "Comment",
                          "Ignore", "Set Variable"));
  // Each Include Script line gives way to the lines of its file: M2 becomes O1, I1 (from O2) and
  // O3, so the include keys M2 and O2 are gone.
  EXPECT_THAT(project.script.keys, ElementsAre("M1", "O1", "I1", "O3", "M3", "M4", "M5"));
  EXPECT_THAT(project.script.mediaBlocks, ElementsAre("", "", "", "media", "", "", ""));
  EXPECT_THAT(project.script.commentFlags, ElementsAre("", "", "", "", "C", "", ""));
  const auto& g = engine::Globals().database;
  EXPECT_THAT(g.sourceLocations, ElementsAre(main + "*0", outer + "*0", innerPath + "*0",
                                             outer + "*2", main + "*2", main + "*3", main + "*4"));
  // Each level is the include label and the depth: main's lines read 0*0, outer's R1*1 and inner's
  // R2*2.
  EXPECT_THAT(g.includeLevels, ElementsAre("0*0", "R1*1", "R2*2", "R1*1", "0*0", "0*0", "0*0"));
  // "$DOLLAR$" comes back as "$".
  const auto& entries = project.parameters[0].Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "$"), entries.end());
}

// A file included several times, directly and through two others (a diamond), is expanded at
// every inclusion; a key that two files give the same fields is no conflict either.
TEST_F(ProjectLists, ASharedIncludeIsExpandedAtEveryInclusion) {
  WriteScript(dir_ / "out/shared.zelt", {{"Set Variable", "S1", {"X", "1"}, "", ""},
                                         {"Set Variable", "S2", {"Y", "$"}, "", ""}});
  WriteScript(dir_ / "out/left.zelt", {{"Set Variable", "L1", {"A", "1"}, "", ""},
                                       {"Include Script", "L2", {"shared|SL"}, "", ""}});
  WriteScript(dir_ / "out/right.zelt", {{"Include Script", "R1", {"shared|SR"}, "", ""},
                                        {"Set Variable", "x1", {"B", "2"}, "", ""}});
  // main includes left, right and shared directly, and left and right each include shared again,
  // so shared is reached three times.
  WriteScript(dir_ / "out/main.zelt", {{"Include Script", "M1", {"left|L"}, "", ""},
                                       {"Include Script", "M2", {"right|R"}, "", ""},
                                       {"Include Script", "M3", {"shared|S"}, "", ""},
                                       {"Set Variable", "X1", {"B", "2"}, "", ""}});
  Load(HandWrittenList(SettingsWithRuntimeFiles({"shared.zelt", "left.zelt", "right.zelt"})));

  const auto& project = engine::LoadedProjectScript();
  // shared's two lines appear at each of its three inclusions: after L1, before x1 and before X1.
  EXPECT_THAT(project.script.keys,
              ElementsAre("L1", "S1", "S2", "S1", "S2", "x1", "S1", "S2", "X1"));
  const std::string shared = fs::canonical(dir_ / "out/shared.zelt").string();
  const std::string left = fs::canonical(dir_ / "out/left.zelt").string();
  const std::string right = fs::canonical(dir_ / "out/right.zelt").string();
  const auto& g = engine::Globals().database;
  EXPECT_THAT(g.sourceLocations,
              ElementsAre(left + "*0", shared + "*0", shared + "*1", shared + "*0", shared + "*1",
                          right + "*1", shared + "*0", shared + "*1", dir_ / "out/main.zelt*3"));
  // The label and depth follow the path taken: SL*2 through left, SR*2 through right, S*1
  // directly.
  EXPECT_THAT(g.includeLevels,
              ElementsAre("L*1", "SL*2", "SL*2", "SR*2", "SR*2", "R*1", "S*1", "S*1", "0*0"));
  // Every inclusion brings its parameter lines, so each key reads its own fields.
  const auto& entries = project.parameters[0].Entries();
  // S1 is stored once per inclusion. Keys match ignoring case, since T1 and t1 are refused below,
  // so x1 and X1 pass only because their fields agree.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "S1"), 3);
  // Index 0 is the key, so index 2 is the second field: S2's fields are Y and "$".
  EXPECT_EQ(engine::GetScriptParameter(project.parameters, "S2", 2), "$");
}

// Every level in a chain of a thousand includes gets its own depth.
TEST_F(ProjectLists, ALongChainOfIncludesKeepsEveryDepth) {
  constexpr int kLinks = 1000;
  for (int link = 0; link < kLinks; ++link) {
    const std::string n = std::to_string(link), next = std::to_string(link + 1);
    // Each link sets C followed by its number and, except the last, includes the next file by its
    // full path with label N and the next number.
    std::vector<Line> lines = {{"Set Variable", "C" + n, {"V", n}, "", ""}};
    if (link + 1 < kLinks)
      lines.push_back(
          {"Include Script", "I" + n, {(dir_ / ("out/c" + next)) + "|N" + next}, "", ""});
    WriteScript(dir_ / ("out/c" + n), lines);
  }
  // The script named in the list includes c0 with label N0, giving c0 depth 1.
  WriteScript(dir_ / "out/main.zelt",
              {{"Include Script", "M1", {(dir_ / "out/c0") + "|N0"}, "", ""}});
  // The list names no runtime files, since every include here is a full path.
  Load(HandWrittenList(SettingsUpToS23()));

  const auto& project = engine::LoadedProjectScript();
  // Only the thousand Set Variable lines remain, one per link, because every include line is
  // replaced.
  ASSERT_EQ(project.script.keys.size(), size_t{kLinks});
  const auto& levels = engine::Globals().database.includeLevels;
  for (int link : {0, 1, 500, kLinks - 1}) {
    EXPECT_EQ(project.script.keys[link], "C" + std::to_string(link));
    // Link n sits at depth n + 1, as main itself is depth 0: link 999 reads N999*1000.
    EXPECT_EQ(levels[link], "N" + std::to_string(link) + "*" + std::to_string(link + 1));
  }
}

TEST_F(ProjectLists, ExpandIncludeScriptSplicesOneFileIntoTheLoadedScript) {
  WriteScript(dir_ / "out/outer.zelt", {{"Set Variable", "O1", {"A", "1"}, "", ""},
                                        {"Include Script", "O2", {"inner|R2"}, "", ""}});
  WriteTextFile(dir_ / "out/empty.zelt", "");
  // M2 is commented out, so the load leaves it unexpanded for the calls below.
  WriteScript(dir_ / "out/main.zelt", {{"Comment", "M1", {}, "", ""},
                                       {"Include Script", "M2", {"outer|R"}, "C", ""},
                                       {"Set Variable", "M3", {"B", "1"}, "", ""}});
  Load(HandWrittenList(SettingsWithRuntimeFiles({"outer.zelt", "empty.zelt"})));
  const std::string main = dir_ / "out/main.zelt";
  const std::string outer = fs::canonical(dir_ / "out/outer.zelt").string();

  // Replaces the script line at index 1, the M2 include, with outer's two lines; true reports that
  // lines were spliced in.
  EXPECT_TRUE(engine::ExpandIncludeScript("outer", 1));
  const auto& project = engine::LoadedProjectScript();
  // The file's own include stays for a later pass.
  EXPECT_THAT(project.script.commands,
              ElementsAre("Comment", "Set Variable", "Include Script", "Set Variable"));
  EXPECT_THAT(project.script.keys, ElementsAre("M1", "O1", "O2", "M3"));
  // The comment flag of the replaced line does not pass to the spliced lines.
  EXPECT_THAT(project.script.commentFlags, ElementsAre("", "", "", ""));
  const auto& g = engine::Globals().database;
  EXPECT_THAT(g.sourceLocations, ElementsAre(main + "*0", outer + "*0", outer + "*1", main + "*2"));
  // Splicing this way records no include level: every line, spliced or not, reads 0*0.
  EXPECT_THAT(g.includeLevels, ElementsAre("0*0", "0*0", "0*0", "0*0"));
  EXPECT_EQ(engine::GetScriptParameter(project.parameters, "O1", 1), "A");
  EXPECT_EQ(engine::GetScriptParameter(project.parameters, "M3", 1), "B");

  // An empty file splices nothing and answers false, leaving the four lines as they were.
  EXPECT_FALSE(engine::ExpandIncludeScript("empty", 0));
  EXPECT_EQ(project.script.commands.size(), 4u);
  EXPECT_THAT([] { engine::ExpandIncludeScript("nowhere", 0); },
              ::testing::ThrowsMessage<utils::RuntimeError>(
                  HasSubstr("Include File \"nowhere\" does not exist")));
  // Index 4 lies past the four script lines and is refused.
  EXPECT_THROW(engine::ExpandIncludeScript("outer", 4), utils::RuntimeError);
}

TEST_F(ProjectLists, BrokenIncludesAreRefused) {
  const struct {
    std::vector<Line> main;
    std::string message;
  } cases[] = {
      {{{"Include Script", "M1", {"nowhere|R"}, "", ""}},
       "Include File \"nowhere\" does not exist"},
      {{{"Include Script", "M1", {"selfish|R"}, "", ""}},
       "Include File \"selfish\" includes itself"},
      {{{"Include Script", "M1", {"ping|R"}, "", ""}}, "Include File \"ping\" includes itself"},
      {{{"Include Script", "M1", {"twin|R"}, "", ""}},
       "Parameter key \"t1\" occurs twice with different fields"},
      // Each level includes the next twice: 2^24 lines, refused before they are made.
      {{{"Include Script", "M1", {"d0|R"}, "", ""}},
       "The script with its includes has more than 4000000 lines"},
  };
  // selfish includes itself directly, ping and pong through each other; in both cases the message
  // names the file first included.
  WriteScript(dir_ / "out/selfish.zelt", {{"Include Script", "S1", {"selfish|R"}, "", ""}});
  WriteScript(dir_ / "out/ping.zelt", {{"Include Script", "P1", {"pong|R"}, "", ""}});
  WriteScript(dir_ / "out/pong.zelt", {{"Include Script", "P2", {"ping|R"}, "", ""}});
  // T1 and t1 count as the same key, and their fields differ.
  WriteScript(dir_ / "out/twin.zelt",
              {{"Comment", "T1", {"a"}, "", ""}, {"Comment", "t1", {"b"}, "", ""}});
  // Each of d0 to d23 includes the next file twice, so d0 unfolds to 2^24 = 16777216 copies of
  // d24's line, far beyond the 4000000 limit.
  constexpr int kLevels = 24;
  for (int level = 0; level < kLevels; ++level) {
    const std::string next = dir_ / ("out/d" + std::to_string(level + 1) + ".zelt");
    WriteScript(dir_ / ("out/d" + std::to_string(level) + ".zelt"),
                {{"Include Script", "A" + std::to_string(level), {next + "|R"}, "", ""},
                 {"Include Script", "B" + std::to_string(level), {next + "|R"}, "", ""}});
  }
  WriteScript(dir_ / ("out/d" + std::to_string(kLevels) + ".zelt"), {{"Comment", "D", {}, "", ""}});
  // One list serves every case; only main.zelt changes between them.
  const std::string list = HandWrittenList(
      SettingsWithRuntimeFiles({"selfish.zelt", "ping.zelt", "pong.zelt", "twin.zelt", "d0.zelt"}));
  for (const auto& c : cases) {
    WriteScript(dir_ / "out/main.zelt", c.main);
    try {
      Load(list);
      ADD_FAILURE() << c.message;
    } catch (const utils::RuntimeError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    // A refused load leaves no project loaded at all.
    EXPECT_THROW(engine::LoadedProjectScript(), utils::RuntimeError);
  }
}

TEST_F(ProjectLists, ThePreprocessorsMessageReachesTheCaller) {
  // Two If lines but only one End; the load returns the preprocessor's message instead of
  // throwing.
  WriteScript(dir_ / "out/main.zelt",
              {{"Compiler Variable If", "M1", {"A", "0", "1", "FALSE"}, "", ""},
               {"Compiler Variable If", "M2", {"A", "0", "1", "FALSE"}, "", ""},
               {"Compiler Variable End", "M3", {}, "", ""}});
  EXPECT_EQ(Load(HandWrittenList(SettingsUpToS23())),
            "Insufficient COMPILER VARIABLE END statements");
  engine::FreeProjectScript();
  EXPECT_EQ(engine::IncludeLevel(), 0);

  // With S1 at 2 in the list, the BUILDMODE test against CD fails, so the If, its body and its End
  // all come back as comments.
  WriteScript(dir_ / "out/main.zelt",
              {{"Compiler Variable If", "M1", {"BUILDMODE", "0", "CD", "FALSE"}, "", ""},
               {"Set Variable", "M2", {"A", "#TITLE#"}, "", ""},
               {"Compiler Variable End", "M3", {}, "", ""}});
  EXPECT_EQ(Load(HandWrittenList(SettingsUpToS23())), "Script compiled successfully");
  EXPECT_THAT(engine::LoadedProjectScript().script.commands,
              ElementsAre("Comment", "Comment", "Comment"));  // a WEB build
  // A successful load leaves the include level at 1 until FreeProjectScript brings it back to 0.
  EXPECT_EQ(engine::IncludeLevel(), 1);
  engine::FreeProjectScript();
  EXPECT_EQ(engine::IncludeLevel(), 0);
}

TEST_F(ProjectLists, RuntimeFilesAreFoundBesideTheListOrAmongTheLibrarysRuntimes) {
  fs::create_directories(dir_ / "library/runtimes");
  WriteTextFile(dir_ / "out/beside.zelt", "");
  WriteTextFile(dir_ / "library/runtimes/shipped.zelt", "");
  WriteScript(dir_ / "out/main.zelt", {});
  // beside.zelt lies next to the list, shipped.zelt only in the library's runtimes folder, and
  // nowhere.zelt in neither.
  const auto lines = SettingsWithRuntimeFiles({"beside.zelt", "shipped.zelt", "nowhere.zelt"});
  Load(HandWrittenList(lines));
  // A file found in neither place is still listed, at its path beside the list, and raises no
  // error.
  EXPECT_THAT(engine::LoadedProjectScript().includeFiles,
              ElementsAre(dir_ / "out/beside.zelt", dir_ / "library/runtimes/shipped.zelt",
                          dir_ / "out/nowhere.zelt"));
}

TEST(NameLists, EachNameGetsAGuidAndItsMembers) {
  TempDir dir;
  engine::CreateNameLists();
  // The members are comma text; the quoted member keeps its space.
  engine::AddNameListEntry("Fruit", "apple,\"red pear\"");
  engine::AddNameListEntry("Empty", "");
  EXPECT_EQ(engine::NameListCount(), 2u);
  engine::WriteNameListsFile(dir / "names.txt");
  const auto lines = LinesOf(dir / "names.txt");
  // Two names and their end, two GUIDs and their end, then ten lines of members: 16 lines.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              ElementsAre("Fruit", "Empty", "$"));
  // A braced GUID in upper-case hex digits, grouped 8-4-4-4-12.
  const std::string guid = "\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}";
  EXPECT_THAT(lines[3], MatchesRegex(guid));
  EXPECT_THAT(lines[4], MatchesRegex(guid));
  EXPECT_NE(lines[3], lines[4]);
  EXPECT_EQ(lines[5], "$");
  // Fruit's GUID heads its members, and "red pear" comes back without its quotes.
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 6, lines.end()),
              ElementsAre(lines[3], "apple", "red pear", "$", "", "", "$", "", "", "$"));
  EXPECT_THROW(engine::NameListCount(), utils::RuntimeError);  // the file ended the lists
}

}  // namespace
