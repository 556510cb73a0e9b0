#include "utils/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using utils::IniFile;

constexpr const char* kSample =
    "\xEF\xBB\xBF; leading comment\r\n"
    "stray=before any section\r\n"
    "[Main]\r\n"
    "  Name =  Example App  \r\n"
    "# a comment inside\r\n"
    "Path=/opt/app=1\r\n"
    "Name=second\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "Key=\r\n"
    "[main]\r\n"
    "Late=late\r\n";

TEST(IniFile, ReadsValuesIgnoringCaseFirstOneCounting) {
  const IniFile ini(kSample);
  EXPECT_EQ(ini.ReadString("Main", "Name", "?"), "Example App");
  EXPECT_EQ(ini.ReadString("MAIN", "path", "?"), "/opt/app=1");
  EXPECT_EQ(ini.ReadString("Other", "Key", "?"), "");
  EXPECT_EQ(ini.ReadString("Main", "Late", "?"), "?");  // in the second [main]
  EXPECT_EQ(ini.ReadString("Main", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("None", "Name", "default"), "default");
  EXPECT_EQ(ini.ReadString("Main", "# a comment inside", "?"), "?");
  EXPECT_TRUE(ini.ValueExists("other", "KEY"));
  EXPECT_FALSE(ini.SectionExists("stray"));
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Main", "Other", "main"}));
  EXPECT_EQ(ini.KeyNames("Main"), (std::vector<std::string>{"Name", "Path", "Name"}));
}

TEST(IniFile, WritingKeepsEveryOtherLineInPlace) {
  IniFile ini(kSample);
  ini.WriteString("main", "name", "Changed");
  ini.WriteString("Main", "New", "added");
  ini.WriteString("Other", "Key", "filled");
  ini.WriteString("Fresh", "One", "1");
  EXPECT_EQ(ini.Text(),
            "\xEF\xBB\xBF; leading comment\r\n"
            "stray=before any section\r\n"
            "[Main]\r\n"
            "Name=Changed\r\n"
            "# a comment inside\r\n"
            "Path=/opt/app=1\r\n"
            "Name=second\r\n"
            "New=added\r\n"
            "\r\n"
            "[ Other ]\r\n"
            "Key=filled\r\n"
            "[main]\r\n"
            "Late=late\r\n"
            "\r\n"
            "[Fresh]\r\n"
            "One=1\r\n");
}

TEST(IniFile, DeletesKeysAndSections) {
  IniFile ini(kSample);
  ini.DeleteKey("Main", "Path");
  ini.EraseSection("other");
  ini.DeleteKey("None", "x");
  EXPECT_FALSE(ini.ValueExists("Main", "Path"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_EQ(ini.Text(),
            "\xEF\xBB\xBF; leading comment\r\nstray=before any section\r\n[Main]\r\n"
            "  Name =  Example App  \r\n# a comment inside\r\nName=second\r\n\r\n[main]\r\n"
            "Late=late\r\n");
}

// Each line keeps its own end; a new line takes the end most lines have, and a last line without
// one gets it before anything follows.
TEST(IniFile, LinesKeepTheirOwnEndsAndNewOnesTakeTheFilesOwn) {
  const struct {
    std::string before, after, deleted;
  } cases[] = {
      {"[S]\r\na=1\nb=2\r\n", "[S]\r\na=1\nb=2\r\nk=v\r\n", ""},
      {"[S]\ra=1\rb=2\n", "[S]\ra=1\rb=2\nk=v\r", ""},
      {"[S]\na=1", "[S]\na=1\nk=v\n", "[S]\na=1\n"},
      {"[S]\r\n", "[S]\r\nk=v\r\n", ""},
      {"[S]\ra=1\r\n[T]\r", "[S]\ra=1\r\nk=v\r[T]\r", ""},
      {"[S]\r;c\r;d\ra=1\r\n\n", "[S]\r;c\r;d\ra=1\r\nk=v\r\n\n",
       ""},  // a CR before an LF is one end
  };
  for (const auto& c : cases) {
    IniFile ini(c.before);
    ini.WriteString("S", "k", "v");
    EXPECT_EQ(ini.Text(), c.after);
    ini.DeleteKey("S", "k");
    EXPECT_EQ(ini.Text(), c.deleted.empty() ? c.before : c.deleted);
  }
  IniFile apart("x=1\r");
  apart.WriteString("New", "k", "v");
  EXPECT_EQ(apart.Text(), "x=1\r\r[New]\rk=v\r");
  // Taking out the line between a lone CR and a blank LF line keeps the blank line.
  IniFile joined("[S]\ra=1\n\n[T]\n");
  joined.DeleteKey("S", "a");
  EXPECT_EQ(joined.Text(), "[S]\r\r[T]\n");
}

// A line break or an "=" in a name would write entries nobody asked for.
TEST(IniFile, RefusesEntriesThatWouldChangeTheStructure) {
  IniFile ini;
  EXPECT_THROW(ini.WriteString("S", "key", "a\n[Injected]\nx=y"), utils::RuntimeError);
  EXPECT_THROW(ini.WriteString("S\r", "key", "v"), utils::RuntimeError);
  EXPECT_THROW(ini.WriteString("S", "k=ey", "v"), utils::RuntimeError);
  EXPECT_THROW(ini.WriteString("S", " ", "v"), utils::RuntimeError);
  EXPECT_THROW(ini.WriteString("", "key", "v"), utils::RuntimeError);
  EXPECT_EQ(ini.Text(), "");
}

// Keys the reader would take for a comment or a section header: writing them would lose the
// entry and, with "[k" and "x]", start a section of their own.
TEST(IniFile, RefusesKeysThatWouldNotReadBackAsTheSameKey) {
  const std::string before = "[S]\nkey=old\n";
  const struct {
    const char* key;
    const char* value;
  } refused[] = {{";k", "v"}, {"#k", "v"}, {"[k", "x]"}, {"[k", "]"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    IniFile ini(before);
    EXPECT_THROW(ini.WriteString("S", c.key, c.value), utils::RuntimeError);
    EXPECT_THROW(ini.WriteString("New", c.key, c.value), utils::RuntimeError);
    EXPECT_EQ(ini.Text(), before);
  }
  // Bracketed names that do read back are fine; so are sections named with brackets.
  IniFile ini(before);
  ini.WriteString("S", "[k", "v");
  ini.WriteString("[x]", "k]", "v");
  EXPECT_EQ(IniFile(ini.Text()).ReadString("S", "[k", ""), "v");
  EXPECT_EQ(IniFile(ini.Text()).ReadString("[x]", "k]", ""), "v");
}

// Found by fuzzing: what is written reads back the same, also for names asked with blanks around
// them and for a first line that starts with a second byte order mark (one is skipped per read).
TEST(IniFile, TextReadsBackAsTheSameFile) {
  IniFile padded("[S]\nkey=old\n");
  padded.WriteString(" S ", " key ", " new ");
  EXPECT_EQ(padded.ReadString("\tS", "key ", "?"), "new");
  EXPECT_TRUE(padded.ValueExists(" s", " KEY"));
  EXPECT_EQ(padded.Text(), "[S]\nkey=new\n");

  const std::string bom = "\xEF\xBB\xBF";
  IniFile doubled(bom + bom + "[Main]\nkey=v\n");
  EXPECT_FALSE(doubled.SectionExists("Main"));
  doubled.WriteString("Other", "k", "v");
  EXPECT_EQ(doubled.Text(), bom + bom + "[Main]\nkey=v\n\n[Other]\nk=v\n");
  EXPECT_FALSE(IniFile(doubled.Text()).SectionExists("Main"));
}

TEST(IniFile, LoadsAndSavesFiles) {
  TempDir dir;
  EXPECT_EQ(IniFile::Load(dir / "missing.ini").Text(), "");
  EXPECT_THROW(IniFile::Load(dir.Path()), utils::IoError);

  WriteTextFile(dir / "app.ini", "[A]\nx=1\n");
  IniFile ini = IniFile::Load(dir / "app.ini");
  ini.WriteString("A", "y", "2");
  ini.Save(dir / "app.ini");
  EXPECT_EQ(ReadTextFile(dir / "app.ini"), "[A]\nx=1\ny=2\n");
  EXPECT_THROW(ini.Save(dir / "no-folder/app.ini"), utils::IoError);
}

}  // namespace
