/*
 * Tests the form-file reader in its two stages. ParseFormText turns text into a tree of Object
 * nodes with typed Value properties, and ReadForm or ReadFormInto builds model components from
 * such a tree under FormReadOptions. ValueOf wraps a single value in a minimal form so that each
 * value syntax can be checked alone. CountObjects walks a tree to tally objects and distinct class
 * names across a corpus read from disk. Syntax errors and model errors both arrive as
 * FormFileError, carrying the file name and line, while content that is passed over is reported
 * through the on_skipped callback instead of being thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ui/lfm/form_reader.h"
#include "ui/lfm/lfm_parser.h"
#include "ui/model/standard_classes.h"
#include "utils/text_case.h"

namespace ui::lfm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads in binary mode so that CR LF pairs and any byte-order mark reach the parser unchanged. An
// unopened file inserts no characters, so the result is then empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of the only property of a one-property form file.
Value ValueOf(const std::string& value_text) {
  // The value is spliced in after "P = ", so it must stand on its own as a property value. The
  // size check catches text that the parser reads as some other number of properties.
  Object root = ParseFormText("object F: TForm\n  P = " + value_text + "\nend\n", "v.lfm");
  EXPECT_EQ(root.properties.size(), 1u) << value_text;
  // Returning a default Value when there is no property keeps callers from indexing an empty
  // vector; the EXPECT above has already recorded the failure.
  return root.properties.empty() ? Value{} : root.properties[0].value;
}

// Depth-first, counting the node before its children. The set keeps each class name once, however
// many objects use it.
void CountObjects(const Object& object, size_t& count, std::set<std::string>& classes) {
  ++count;
  classes.insert(object.class_name);
  for (const Object& child : object.children) CountObjects(child, count, classes);
}

// Every form file of the corpus (real applications) is read, and the whole corpus gives the
// object and class figures its census gives.
TEST(FormFileReader, ReadsEveryCorpusFile) {
  // The corpus is read in place under the source tree that ZELT_SOURCE_DIR names.
  fs::path corpus = fs::path(ZELT_SOURCE_DIR) / "tests/data/lfm-corpus";
  size_t files = 0, objects = 0;
  std::set<std::string> classes;
  // Recursive, so files in subfolders count as well; files with any other extension are passed
  // over.
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    std::string extension = entry.path().extension().string();
    if (extension != ".lfm" && extension != ".dfm") continue;
    ++files;
    std::string text = ReadFile(entry.path());
    // A throw from either stage becomes a failure naming the file, so one bad file does not stop
    // the rest of the corpus from being checked. A file whose parse throws adds nothing to the
    // counts, so the totals below then miss too.
    try {
      Object root = ParseFormText(text, entry.path().filename().string());
      CountObjects(root, objects, classes);
      // Built into the model too: the values of the known classes must be taken as written.
      model::TForm form;
      // The file name is given so that any error names the corpus file that caused it.
      FormReadOptions options{entry.path().filename().string(), true, nullptr, nullptr};
      ReadFormInto(form, root, options);
    } catch (const std::exception& error) {
      ADD_FAILURE() << entry.path() << ": " << error.what();
    }
  }
  // Fixed figures for the whole corpus: adding or removing a corpus file, or changing how objects
  // nest, moves these numbers.
  EXPECT_EQ(files, 249u);
  EXPECT_EQ(objects, 10221u);
  EXPECT_EQ(classes.size(), 496u);
}

TEST(FormFileReader, DecodesStrings) {
  // Each case pairs the text written after "P = " with the UTF-8 bytes it must decode to. Quoted
  // pieces, #codes and + joins may mix, with line breaks allowed after a +.
  struct Case {
    const char* written;
    const char* decoded;
  } cases[] = {
      {"'plain'", "plain"},
      {"''", ""},
      {"'It''s'", "It's"},
      {"'a'#13#10'b'", "a\r\nb"},
      {"#65#66'c'", "ABc"},
      {"#$41", "A"},
      {"#228'x'", "\xC3\xA4x"},              // a code above 127 is a UTF-16 unit
      {"#8364", "\xE2\x82\xAC"},             // €
      {"#55357#56832", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
      {"#55357'x'", "\xEF\xBF\xBDx"},        // a lone surrogate becomes U+FFFD
      {"'first ' +\n    'second'", "first second"},
      {"'a' + #10 +\r\n 'b'", "a\nb"},
      {"'\xC3\xBCmlaut'", "\xC3\xBCmlaut"},  // UTF-8 inside quotes stays as it is
      {"'\xFC'", "\xFC"},                    // so do 8-bit bytes
  };
  for (const Case& c : cases) {
    Value value = ValueOf(c.written);
    // Every case, including the ones joined with +, must fold into a single String value.
    EXPECT_EQ(value.type, Value::Type::String) << c.written;
    EXPECT_EQ(value.text, c.decoded) << c.written;
  }
}

TEST(FormFileReader, ReadsEveryOtherValueSyntax) {
  using T = Value::Type;
  // text is the value as the reader stores it. A hex integer is given in decimal ($FF as 255), a
  // float keeps its written form, and binary data is upper-cased with its whitespace removed.
  struct Case {
    const char* written;
    T type;
    const char* text;
  } cases[] = {
      {"42", T::Integer, "42"},
      {"-7", T::Integer, "-7"},
      {"$FF", T::Integer, "255"},
      {"-2147483648", T::Integer, "-2147483648"},
      {"1.5", T::Float, "1.5"},
      {"-2.5E+003", T::Float, "-2.5E+003"},
      {"1E-2", T::Float, "1E-2"},
      {"bsDialog", T::Identifier, "bsDialog"},
      {"False", T::Identifier, "False"},
      {"Form1.ImageList1", T::Identifier, "Form1.ImageList1"},
      {"{0a1B\n      2C3d}", T::Binary, "0A1B2C3D"},
      {"{}", T::Binary, ""},
  };
  for (const Case& c : cases) {
    Value value = ValueOf(c.written);
    EXPECT_EQ(value.type, c.type) << c.written;
    EXPECT_EQ(value.text, c.text) << c.written;
  }
  // Set members keep their written order, without the commas and the line break.
  Value set = ValueOf("[akTop, akLeft,\n  akRight]");
  EXPECT_EQ(set.members, (std::vector<std::string>{"akTop", "akLeft", "akRight"}));
  EXPECT_TRUE(ValueOf("[]").members.empty());
  // Five items: 'one', the joined 'two' + 'more', 3, ident, and a nested list of two. So + joins
  // inside a list too, and lists nest.
  Value list = ValueOf("(\n 'one'\n 'two' + 'more'\n 3 ident (1 2))");
  ASSERT_EQ(list.items.size(), 5u);
  EXPECT_EQ(list.items[1].text, "twomore");
  EXPECT_EQ(list.items[4].items.size(), 2u);
  // Each item...end block is one entry. Width is at index 1 because Caption comes first, and an
  // item with no properties gives an empty entry.
  Value collection = ValueOf("<\n item\n  Caption = 'a'\n  Width = 5\n end\n item\n end>");
  ASSERT_EQ(collection.type, T::Collection);
  ASSERT_EQ(collection.entries.size(), 2u);
  EXPECT_EQ(collection.entries[0].properties[1].name, "Width");
  EXPECT_TRUE(collection.entries[1].properties.empty());
  EXPECT_TRUE(ValueOf("<>").entries.empty());
}

TEST(FormFileReader, ReadsObjectHeadersAndNesting) {
  // The text begins with a UTF-8 byte-order mark, uses CR LF endings and closes the root with
  // upper-case END. The reader must therefore skip the mark and match keywords in any letter case.
  const char* text =
      "\xEF\xBB\xBFinherited Main: TMain\r\n"
      "  Caption = 'x'\r\n"
      "  object Panel1: TPanel [2]\r\n"
      "    inline Frame1: TFrame1\r\n"
      "      object TLabel\r\n"
      "      end\r\n"
      "    end\r\n"
      "  end\r\n"
      "END\r\n";
  Object root = ParseFormText(text, "h.lfm");
  EXPECT_EQ(root.kind, Object::Kind::Inherited);
  EXPECT_EQ(root.name, "Main");
  ASSERT_EQ(root.children.size(), 1u);
  const Object& panel = root.children[0];
  EXPECT_EQ(panel.class_name, "TPanel");
  // The bracketed number after the class is read as the creation index.
  EXPECT_EQ(panel.creation_index, 2);
  // Lines count from 1 at the header, and the byte-order mark does not shift them.
  EXPECT_EQ(panel.line, 3);
  const Object& frame = panel.children.at(0);
  EXPECT_EQ(frame.kind, Object::Kind::Inline);
  // A header with only a class gives an object with an empty name.
  EXPECT_EQ(frame.children.at(0).name, "");
  EXPECT_EQ(frame.children.at(0).class_name, "TLabel");
}

TEST(FormFileReader, SyntaxErrorsNameTheFileAndLine) {
  struct Case {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"object F: TForm\n  Caption = 'open\nend\n", 2, "Unterminated string"},
      {"object F: TForm\n  Caption = 'x'\n", 3, "Unexpected end of file"},
      {"object F: TForm\nend\nobject G: TForm\nend\n", 3, "Text after the end of the root"},
      {"object F: TForm\n  Data = {ABC}\nend\n", 2, "odd number of hex digits"},
      {"object F: TForm\n  Data = {AZ}\nend\n", 2, "Invalid character in binary data"},
      {"object F: TForm\n  Width = 12ab\nend\n", 2, "Invalid number"},
      {"object F: TForm\n  Width = 99999999999999999999\nend\n", 2, "invalid integer"},
      {"object F: TForm\n  Caption = #70000\nend\n", 2, "Character code out of range"},
      {"object F: TForm\n  Anchors = [akTop akLeft]\nend\n", 2, "\",\" or \"]\""},
      {"object F: TForm\n  Caption 'x'\nend\n", 2, "Expected \"=\""},
      {"object F: TForm\n  Items = <\n  Caption = 'x'\n  >\nend\n", 3, "Expected \"item\""},
      {"thing F: TForm\nend\n", 1, "Expected \"object\""},
      {"object F: TForm\n  P = " + std::string(300, '(') + "\nend\n", 2, "Nesting too deep"},
      {"", 1, "Expected \"object\""},
  };
  for (const Case& c : cases) {
    try {
      ParseFormText(c.text, "broken.lfm");
      // Reached only when nothing was thrown. An exception of some other type leaves the loop and
      // fails the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const FormFileError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.text;
      // This ties the message text to error.line(): the quoted file name, then "line N".
      EXPECT_THAT(error.what(), HasSubstr("\"broken.lfm\", line " + std::to_string(c.line)));
    }
  }
}

TEST(FormFileReader, BuildsTheModelWithParentsValuesAndHandlers) {
  const char* text =
      "object Wizard: TWizardForm\n"
      "  Caption = 'Setup'\n"
      "  ClientWidth = 400\n"
      "  BorderStyle = bsDialog\n"
      "  object Panel1: TPanel\n"
      "    Font.Style = [fsBold]\n"
      "    object Check: TCheckBox\n"
      "      OnClick = CheckBox1Click\n"
      "      Checked = True\n"
      "      Hint = 'AGREE'\n"
      "    end\n"
      "  end\n"
      "  object Items: TListBox\n"
      "    Items.Strings = (\n"
      "      'a'\n"
      "      'b'\n"
      "    )\n"
      "    OnClick = NoSuchHandler\n"
      "  end\n"
      "  object Menu: TPopupMenu\n"
      "    object Entry: TMenuItem\n"
      "      Caption = 'Go'\n"
      "    end\n"
      "  end\n"
      "end\n";
  int clicks = 0;
  FormReadOptions options;
  options.file_name = "w.lfm";
  // The resolver returns nullptr for any name it does not know. The reader then keeps that name
  // and reports it through on_skipped, as NoSuchHandler shows below.
  options.resolve_handler = [&](const std::string& name) -> model::EventHandler {
    if (name != "CheckBox1Click") return nullptr;
    return [&](model::Component&, const model::EventArgs&) { ++clicks; };
  };
  std::vector<std::string> skipped;
  options.on_skipped = [&](const std::string& message) { skipped.push_back(message); };
  auto form = ReadForm(text, options);
  EXPECT_EQ(form->ClassName(), "TWizardForm");
  EXPECT_EQ(form->Get("Caption"), "Setup");
  EXPECT_EQ(form->Get("ClientWidth"), "400");
  // Five components: Panel1, Check, Items, Menu and Entry. All are owned by the form, while
  // Check's parent is the enclosing panel.
  ASSERT_EQ(form->Components().size(), 5u);  // owner order is the file's order
  // The lookup passes "check" for the component named Check, so FindComponent ignores letter case.
  auto* check = dynamic_cast<model::TCheckBox*>(form->FindComponent("check"));
  ASSERT_TRUE(check);
  EXPECT_EQ(check->Parent()->Name(), "Panel1");
  EXPECT_EQ(check->Get("Checked"), "True");
  EXPECT_EQ(clicks, 0);  // reading fires nothing: handlers are bound after the values
  // Changing Checked after reading fires the bound OnClick handler, which brings clicks to 1.
  check->SetBool("Checked", false);
  EXPECT_EQ(clicks, 1);
  auto* list = dynamic_cast<model::TListBox*>(form->FindComponent("Items"));
  EXPECT_EQ(list->Items(), (std::vector<std::string>{"a", "b"}));
  // An unresolved handler is still recorded by its name.
  EXPECT_EQ(list->HandlerName("OnClick"), "NoSuchHandler");
  auto* menu = dynamic_cast<model::TPopupMenu*>(form->FindComponent("Menu"));
  ASSERT_EQ(menu->Items().size(), 1u);
  EXPECT_EQ(menu->Items()[0]->Get("Caption"), "Go");
  // This is the only message. Font.Style and Items.Strings are therefore taken as known properties
  // rather than skipped.
  EXPECT_THAT(skipped, ::testing::ElementsAre(HasSubstr("line 18: no handler NoSuchHandler")));
}

TEST(FormFileReader, UnknownClassesPropertiesAndTheDesignerObject) {
  // The object named cmpFormDesigner and its child are passed over entirely, so only L becomes a
  // component.
  const char* designer =
      "object D: TForm\n"
      "  object cmpFormDesigner: TRFDesigner\n"
      "    object Inner: TSomething\n"
      "    end\n"
      "  end\n"
      "  object L: TLabel\n"
      "    Caption = 'x'\n"
      "    ParentBackground = False\n"
      "    Columns = <>\n"
      "  end\n"
      "end\n";
  std::vector<std::string> skipped;
  FormReadOptions options;
  options.file_name = "d.lfm";
  options.on_skipped = [&](const std::string& message) { skipped.push_back(message); };
  auto form = ReadForm(designer, options);
  ASSERT_EQ(form->Components().size(), 1u);
  EXPECT_EQ(form->Components()[0]->Name(), "L");
  // One message per skipped item, in file order, each with its line. Unknown properties of a known
  // class are skipped, not thrown.
  EXPECT_THAT(skipped,
              ::testing::ElementsAre(HasSubstr("line 2: passed over cmpFormDesigner"),
                                     HasSubstr("line 8: unknown property TLabel.ParentBackground"),
                                     HasSubstr("line 9: unknown property TLabel.Columns")));

  const char* unknown = "object D: TForm\n  object G: TStringGrid\n  end\nend\n";
  try {
    ReadForm(unknown, options);
    ADD_FAILURE() << "an unknown class was accepted";
  } catch (const FormFileError& error) {
    // With default options an unknown class is an error at the line of the object's header, in
    // this exact format.
    EXPECT_STREQ(error.what(), "Form file \"d.lfm\", line 2: Unknown class \"TStringGrid\"");
  }
  // With unknown classes accepted, the same text yields a generic component that keeps the written
  // class name.
  options.accept_unknown_classes = true;
  auto generic = ReadForm(unknown, options);
  EXPECT_EQ(generic->Components().at(0)->ClassName(), "TStringGrid");

  try {
    // A value of the wrong kind for a known property still throws with unknown classes accepted,
    // and the error points to the value's line.
    ReadForm("object D: TForm\n  object C: TCheckBox\n    Checked = Maybe\n  end\nend\n", options);
    ADD_FAILURE() << "a wrong value was accepted";
  } catch (const FormFileError& error) {
    EXPECT_EQ(error.line(), 3);
    EXPECT_THAT(error.what(), HasSubstr("TCheckBox.Checked: \"Maybe\" is not a valid boolean"));
  }
}

}  // namespace
}  // namespace ui::lfm

namespace ui::lfm {
namespace {

// The inputs the fuzzer kept: each is read, or refused with an error, without a crash.
TEST(FormFileReader, FuzzRegressionInputsAreReadOrRefused) {
  // Each kept input is read twice, with unknown classes refused and then accepted.
  // utils::RuntimeError is the accepted way to refuse an input, and any other exception or a crash
  // fails the test.
  size_t inputs = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(ZELT_SOURCE_DIR) / "tests/fuzz/corpus/form_file")) {
    ++inputs;
    std::string text = ReadFile(entry.path());
    for (bool accept_unknown : {false, true}) {
      try {
        FormReadOptions options;
        options.file_name = "fuzz.lfm";
        options.accept_unknown_classes = accept_unknown;
        ReadForm(text, options);
      } catch (const utils::RuntimeError&) {
      }
    }
  }
  // Guards against an empty folder letting the test pass without reading anything.
  EXPECT_GT(inputs, 0u);
}

}  // namespace
}  // namespace ui::lfm
