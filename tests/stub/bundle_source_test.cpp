/*
 * Tests the bundle builder's text inputs and its output. ParseScriptSource splits a tab-separated
 * script into lines of command, fields, comment marker and media block. ParseSetupConfig reads
 * "key = value" settings into a setup database and fills in defaults. BuildSetupDatabase joins
 * both into the database the runtime reads. Each failure is a SourceError whose message begins
 * with the source name and line, and the last test reads a formatted database back with the stub's
 * reader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle-builder/database_builder.h"
#include "bundle-builder/database_writer.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "bundle-builder/source_error.h"
#include "engine/variables/stored_password.h"
#include "stub/setup_database_reader.h"

namespace {

using bundle::ParseScriptSource;
using bundle::ParseSetupConfig;
using Strings = std::vector<std::string>;

// Runs parse and demands a SourceError with exactly the expected text. A parse that raises nothing
// is recorded with ADD_FAILURE rather than aborting, so a table of cases goes on.
template <typename Parse>
void ExpectSourceError(Parse parse, const std::string& expected) {
  try {
    parse();
    ADD_FAILURE() << "no error, expected " << expected;
  } catch (const bundle::SourceError& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
}

TEST(BundleScriptSource, SplitsLinesIntoCommandMarkersAndFields) {
  // A leading byte order mark, comment lines, and blank or whitespace-only lines are skipped but
  // still counted, so sourceLine keeps the file's numbering. A leading "//" marks a line commented
  // out, and "@name" sets the media block with the command in the next field. The CR of CRLF is
  // dropped, fields keep their inner spaces and trailing empty fields, and whitespace before the
  // command is skipped.
  std::string text =
      "\xEF\xBB\xBF# a comment line\n"
      "Set Variable\tNAME\t value | TRUE \r\n"
      "\n"
      "   \t  \n"
      "//Display Dialog\twelcome\t\t\n"
      "// \t@Block 1\tInstall Files\t$\t#X#\n"
      "@Web\tEnd\n"
      "  Else";
  auto lines = ParseScriptSource(text, "script.txt");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].sourceLine, 2);
  EXPECT_EQ(lines[0].command, "Set Variable");
  EXPECT_EQ(lines[0].fields, (Strings{"NAME", " value | TRUE "}));
  EXPECT_FALSE(lines[0].commentedOut);

  EXPECT_EQ(lines[1].sourceLine, 5);
  EXPECT_TRUE(lines[1].commentedOut);
  EXPECT_EQ(lines[1].command, "Display Dialog");
  EXPECT_EQ(lines[1].fields, (Strings{"welcome", "", ""}));

  EXPECT_TRUE(lines[2].commentedOut);
  EXPECT_EQ(lines[2].mediaBlock, "Block 1");
  EXPECT_EQ(lines[2].command, "Install Files");
  EXPECT_EQ(lines[2].fields, (Strings{"$", "#X#"}));

  EXPECT_FALSE(lines[3].commentedOut);
  EXPECT_EQ(lines[3].mediaBlock, "Web");
  EXPECT_TRUE(lines[3].fields.empty());
  EXPECT_EQ(lines[4].command, "Else");
  EXPECT_EQ(lines[4].sourceLine, 8);
}

TEST(BundleScriptSource, ReportsBadLinesWithTheirNumber) {
  // Refused with their line number: a field with no command, a bare "@", a media block with
  // nothing after it, a field that would read back differently, a CR inside a line, and a byte
  // order mark anywhere but the file's start.
  std::vector<std::pair<std::string, std::string>> cases{
      {"End\n\tNAME\n", "s.txt:2: no command name"},
      {"@\tEnd\n", "s.txt:1: empty media block name"},
      {"End\n@Block\n", "s.txt:2: no command after the media block"},
      {"Set Variable\tX\t$dollar$\n",
       "s.txt:1: \"$dollar$\" would read back as \"$\"; write \"$\" itself"},
      {"Set Variable\tX\ta\rb\n", "s.txt:1: a carriage return inside the line"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF  End\n",
       "s.txt:1: a byte order mark (U+FEFF) in front of the command"},
      {"End\n\xEF\xBB\xBF"
       "End\n",
       "s.txt:2: a byte order mark (U+FEFF) in front of the command"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string& source = text;  // a lambda may not capture a structured binding (clang)
    ExpectSourceError([&] { ParseScriptSource(source, "s.txt"); }, expected);
  }
}

TEST(BundleSetupConfig, ReadsEveryKeyAndFillsDefaults) {
  // Keys match without regard to case, as Name shows, and values keep an inner " | " or " = ".
  // Prefixed keys carry their own name after the dot. build_mode web gives 2, the progress total
  // holds a value beyond 32 bits, and the password is stored encoded.
  auto config = ParseSetupConfig(
      "# comment\n"
      "Name = My Setup\n"
      "product_code = {P}\n"
      "company = Example | Ltd\n"
      "company3 = third\n"
      "version = 2.0\n"
      "revision_code = {R}\n"
      "build_mode = web\n"
      "ask_language = true\n"
      "default_language = German\n"
      "build_date = 20240102\n"
      "native_progress_total = 9000000000\n"
      "compiler.UAC = requireAdministrator\n"
      "compiler.EMPTY =\n"
      "header = first = header\n"
      "password.OFFLINE = entry\n"
      "component.Main\\Docs = 4096\n"
      "media_move = Block 1 | bin/tool | tools\n"
      "install_files.2 = readme.txt\n"
      "install_files.1 = a/b.txt | docs\n",
      "setup.conf", "20991231");
  const auto& db = config.database.data;
  EXPECT_EQ(config.name, "My Setup");
  EXPECT_EQ(db.productTitle, "My Setup");  // the name when no title is given
  EXPECT_EQ(db.productCode, "{P}");
  EXPECT_EQ(db.companyName, "Example | Ltd");
  EXPECT_EQ(config.database.unused.companyExtraLines[1], "third");
  EXPECT_EQ(db.setupVersion, "2.0");
  EXPECT_EQ(db.revisionCode, "{R}");
  EXPECT_EQ(db.buildMode, 2);
  EXPECT_TRUE(db.askLanguage);
  EXPECT_EQ(db.defaultLanguage, "German");
  EXPECT_EQ(db.buildDate, "20240102");
  EXPECT_EQ(db.nativeProgressTotal, 9000000000);
  EXPECT_EQ(db.compilerVariables, (Strings{"UAC", "requireAdministrator", "EMPTY", ""}));
  EXPECT_EQ(db.commandHeaders, (Strings{"first = header"}));
  EXPECT_EQ(db.mediaPasswordTable, (Strings{"OFFLINE", engine::EncodeStoredPassword("entry")}));
  EXPECT_EQ(db.componentSizes, (Strings{"Main\\Docs", "4096"}));
  EXPECT_EQ(db.mediaFileMoves, (Strings{"Block 1", "bin/tool", "tools"}));
  ASSERT_EQ(config.installFiles.size(), 2u);
  EXPECT_EQ(config.installFiles[1].installFilesLine, 1);
  EXPECT_EQ(config.installFiles[1].source, "a/b.txt");
  EXPECT_EQ(config.installFiles[1].subfolder, "docs");
  EXPECT_EQ(config.installFiles[0].subfolder, "");

  // Keys not given take defaults: the build date handed to the parser, build mode 0, no language
  // prompt and no compiler variables.
  auto minimal = ParseSetupConfig("name = X\n", "setup.conf", "20991231");
  EXPECT_EQ(minimal.database.data.buildDate, "20991231");
  EXPECT_EQ(minimal.database.data.buildMode, 0);
  EXPECT_FALSE(minimal.database.data.askLanguage);
  EXPECT_TRUE(minimal.database.data.compilerVariables.empty());
}

TEST(BundleSetupConfig, ReportsBadEntriesWithTheirLine) {
  std::vector<std::pair<std::string, std::string>> cases{
      {"name = X\ncolour = red\n", "c:2: unknown key \"colour\""},
      {"name = X\n\nname = Y\n", "c:3: \"name\" is given twice"},
      {"name = X\ncompiler.A = 1\ncompiler.a = 2\n", "c:3: \"compiler.a\" is given twice"},
      {"name = X\njust text\n", "c:2: expected \"key = value\""},
      {"name = a/b\n", "c:1: the name must be a plain file name (no \"/\")"},
      {"name = X\nproduct_code = {P}/..\n",
       "c:2: a code must be a plain name (no \"/\", not \".\" or \"..\")"},
      {"name = X\nrevision_code = ..\n",
       "c:2: a code must be a plain name (no \"/\", not \".\" or \"..\")"},
      {"name = X\nbuild_mode = DVD\n", "c:2: build_mode must be CD, SFX, WEB, PATCH or 0 to 3"},
      {"name = X\nask_language = yes\n", "c:2: expected TRUE or FALSE"},
      {"name = X\nbuild_date = 2024-01-01\n", "c:2: build_date must be eight digits, YYYYMMDD"},
      {"name = X\ncomponent.A = big\n", "c:2: a component size must be a number of bytes"},
      {"name = X\nmedia_move = a | b\n", "c:2: media_move needs \"archive | file | subfolder\""},
      {"name = X\ninstall_files.0 = a\n",
       "c:2: install_files needs a line count from 1, as in install_files.1"},
      {"name = X\nheader = $\n", "c:2: a lone \"$\" cannot be stored in this list"},
      {"title = X\n", "c: the bundle name is missing (name = ...)"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string& source = text;  // a lambda may not capture a structured binding (clang)
    ExpectSourceError([&] { ParseSetupConfig(source, "c", "20240101"); }, expected);
  }
}

TEST(BundleDatabaseBuilder, BuildsAScriptTheRuntimeReadsBack) {
  auto script = ParseScriptSource(
      "# header\n"
      "Set Variable\tL0002\tl0003\n"
      "Install Files\t\t\t/target\n"
      "//Install Files\t\t\t/other\n"
      "Set Variable\tX\t$\n",
      "script.txt");
  auto config =
      ParseSetupConfig("name = X\ninstall_files.1 = a.txt | sub\n", "setup.conf", "20240101");
  auto file = bundle::BuildSetupDatabase(script, config, "script.txt", "setup.conf");
  const auto& db = file.data;
  // Keys never equal a field text (ignoring case), because look-up takes the first match.
  EXPECT_EQ(db.script.keys, (Strings{"L0001", "L0002X", "L0003X", "L0004"}));
  EXPECT_EQ(db.script.commentFlags, (Strings{"", "", "C", ""}));
  EXPECT_EQ(db.sourceLocations,
            (Strings{"script.txt*1", "script.txt*2", "script.txt*3", "script.txt*4"}));
  EXPECT_EQ(db.includeLevels, (Strings{"0*0", "0*0", "0*0", "0*0"}));
  // Each Install Files line gets its number and a header, followed by the configured files with
  // that number. The commented-out second line still gets a number and header but no files.
  EXPECT_EQ(db.installFilesList, (Strings{"1", "NEWHEADER", "a.txt", "sub", "2", "NEWHEADER"}));

  // After formatting and reading back, a parameter is found by key and index, with the key at 0
  // and the fields from 1. Field 2 of the first line is "l0003", and a lone "$" survives.
  engine::SetupDatabase read =
      stub::ParseSetupDatabase(bundle::FormatSetupDatabase(file), "built").data;
  engine::ParameterLists lists{engine::ParameterStore(read.scriptParameters)};
  EXPECT_EQ(engine::GetScriptParameter(lists, read.script.keys[0], 2), "l0003");
  EXPECT_EQ(engine::GetScriptParameter(lists, read.script.keys[1], 3), "/target");
  EXPECT_EQ(engine::GetScriptParameter(lists, read.script.keys[3], 2), "$");

  auto tooFew = ParseSetupConfig("name = X\n\ninstall_files.3 = a.txt\n", "setup.conf", "");
  ExpectSourceError([&] { bundle::BuildSetupDatabase(script, tooFew, "script.txt", "setup.conf"); },
                    "setup.conf:3: the script has no \"Install Files\" line number 3");
}

}  // namespace
