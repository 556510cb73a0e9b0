/*
 * Builds, as plain strings, the shell scripts and property-list texts that the bundle writers put
 * on disk, and rewrites value lines of an existing property list. Each property list is put
 * together line by line from KeyLine and StringLine. StringLine passes every value through
 * utils::XmlEscaped, while keys are fixed literals written as they stand. Shell text reaches
 * /bin/sh only through ShellWord, which wraps each word in single quotes so nothing inside it is
 * interpreted. None of these functions writes a file.
 */
#include "native/actions/bundle_texts.h"

#include "native/actions/trimmed.h"
#include "utils/path_text.h"
#include "utils/plist_text.h"
#include "utils/processes.h"
#include "utils/text_case.h"

namespace native {
namespace {

constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* kPlistOpen = "<plist version=\"1.0\">\n";

// The two property-list kinds differ only in the public identifier passed in here; the rest of the
// doctype line is the same for both.
std::string Doctype(const char* publicId) {
  return std::string("<!DOCTYPE plist PUBLIC \"") + publicId +
         "\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
}

// The value is XML-escaped, so a name holding < or & stays text; KeyLine below does no escaping
// and is only given fixed key names.
std::string StringLine(std::string_view indent, std::string_view value) {
  return std::string(indent) + "<string>" + utils::XmlEscaped(value) + "</string>\n";
}

std::string KeyLine(std::string_view indent, std::string_view key) {
  return std::string(indent) + "<key>" + std::string(key) + "</key>\n";
}

}  // namespace

// Inside single quotes the shell takes every character literally, and a quote cannot be escaped
// there. So each quote closes the word, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'. An empty word gives '', which is still one empty argument.
std::string ShellWord(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Only the space character is removed inside the trimmed text; tabs within it stay. Example: "  My
// App  " gives "MyApp".
std::string BundlePieceName(std::string_view text) {
  std::string name;
  for (char c : Trimmed(text)) {
    if (c != ' ') name += c;
  }
  return name;
}

std::string LauncherName(const std::string& shortcutPath) {
  return BundlePieceName(utils::NameWithoutExtension(utils::FileNameOf(shortcutPath)));
}

std::string LauncherScript(const std::string& target, const std::string& arguments) {
  // open -a starts the target as an application, and --args hands the following words to it. The
  // words are split here and quoted one by one, so the shell never splits them again. Example:
  // arguments "a b" give open -a 'T' --args 'a' 'b'.
  std::string line = "open -a " + ShellWord(target) + " --args";
  for (const std::string& word : utils::SplitCommandLine(arguments)) line += " " + ShellWord(word);
  return "#!/bin/sh\n" + line + "\n";
}

// The executable name must match the N.command script that BuildShortcut writes under
// Contents/MacOS, and the icon name the N.icns it copies into Resources.
std::string LauncherInfoPlist(const std::string& launcherName, bool withIcon) {
  std::string text = kXmlDeclaration + Doctype("-//Apple//DTD PLIST 1.0//EN") + kPlistOpen;
  text += "<dict>\n";
  text += KeyLine("  ", "CFBundleExecutable") + StringLine("  ", launcherName + ".command");
  if (withIcon)
    text += KeyLine("  ", "CFBundleIconFile") + StringLine("  ", launcherName + ".icns");
  return text + "</dict>\n</plist>\n";
}

// A description, when given, names both the bundle and its document type; otherwise both come from
// the type name. Example: type Foo without a description gives the display name "Foo File Bundle"
// and the type name "Foo File". The type name also goes unchanged after the identifier prefix.
std::string FileTypeInfoPlist(const FileTypeBundle& bundle) {
  const std::string& t = bundle.typeName;
  const std::string& s = bundle.description;
  const bool icon = !bundle.iconName.empty();
  std::string text = kXmlDeclaration + Doctype("-//Apple Computer//DTD PLIST 1.0//EN") + kPlistOpen;
  text += "<dict>\n";
  text += KeyLine("  ", "CFBundleDevelopmentRegion") + StringLine("  ", "English");
  text += KeyLine("  ", "CFBundleExecutable") + StringLine("  ", "qonfstub");
  text += KeyLine("  ", "CFBundleName") + StringLine("  ", "");
  text += KeyLine("  ", "CFBundleDisplayName") +
          (s.empty() ? StringLine("      ", t + " File Bundle") : StringLine("  ", s + " Bundle"));
  if (icon) text += KeyLine("  ", "CFBundleIconFile") + StringLine("  ", bundle.iconName);
  text += KeyLine("  ", "CFBundleIdentifier") + StringLine("  ", kFileTypeIdentifierPrefix + t);
  text += KeyLine("  ", "CFBundleInfoDictionaryVersion") + StringLine("  ", "6.0");
  text += KeyLine("  ", "CFBundlePackageType") + StringLine("  ", "APPL");
  text += KeyLine("  ", "CFBundleSignature") + StringLine("  ", "ZELT");
  text += KeyLine("  ", "CFBundleShortVersionString") + StringLine("  ", bundle.version);
  text += KeyLine("  ", "CFBundleVersion") + StringLine("  ", bundle.version);
  text += KeyLine("  ", "CSResourcesFileMapped") + "  <true/>\n";
  text += KeyLine("  ", "CFBundleDocumentTypes") + "  <array>\n    <dict>\n";
  text += KeyLine("      ", "CFBundleTypeName") + StringLine("      ", s.empty() ? t + " File" : s);
  text += KeyLine("      ", "LSHandlerRank") + StringLine("      ", "Owner");
  text += KeyLine("      ", "CFBundleTypeRole") + StringLine("      ", "Editor");
  text += KeyLine("      ", "LSTypeIsPackage") + "      <false/>\n";
  if (icon)
    text += KeyLine("      ", "CFBundleTypeIconFile") + StringLine("      ", bundle.iconName);
  text += KeyLine("      ", "CFBundleTypeExtensions") + "      <array>\n";
  for (const std::string& extension : bundle.extensions) {
    // An extension is given with its dot; one given without it is taken as it stands.
    std::string_view bare(extension);
    if (!bare.empty() && bare.front() == '.') bare.remove_prefix(1);
    // An entry that is empty or just "." leaves nothing after the dot is dropped, and adds no
    // line.
    if (!bare.empty()) text += StringLine("        ", bare);
  }
  text += "      </array>\n";
  text += KeyLine("      ", "CFBundleTypeOSTypes") + "      <array>\n";
  // The same three fixed OS type codes are listed for every bundle, whatever its extensions.
  for (const char* type : {"fold", "disk", "****"}) text += StringLine("        ", type);
  text += "      </array>\n    </dict>\n  </array>\n";
  text += KeyLine("  ", "NSHighResolutionCapable") + "  <true/>\n";
  return text + " </dict>\n</plist>\n";
}

// Mode -1 writes the given path into the script, so the script opens exactly that file. The other
// form changes to the script's own folder at run time and opens the stub found there. Every mode
// other than -1 gives the same text.
std::string StubLauncherScript(const std::string& runtimePath, int mode) {
  if (mode == -1) return "#!/bin/sh\nopen -a Terminal " + ShellWord(runtimePath) + "\n";
  return "#!/bin/sh\n"
         "cd \"$(dirname \"$0\")\" || exit 1\n"
         "CURRENTPATH=\"$(pwd)\"\n"
         "open -a Terminal \"$CURRENTPATH/zeltstub\"\n";
}

// Walks the text one line at a time and copies each line, or the replacement when the line before
// it matched a key. The match is tested on the original line, never on the text written for it,
// and only the single next line is replaced. A key on the last line replaces nothing. A trailing
// CR is dropped and every line ends with LF. A text ending in LF gets no extra empty line, because
// the loop stops when start reaches the size: "a\nb\n" and "a\nb" both give "a\nb\n".
std::string ReplaceLineAfterKeys(std::string_view plistText, const std::vector<std::string>& keys,
                                 const std::string& replacement) {
  std::string result;
  bool replaceNext = false;
  size_t start = 0;
  while (start < plistText.size()) {
    size_t end = plistText.find('\n', start);
    if (end == std::string_view::npos) end = plistText.size();
    std::string_view line = plistText.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    result += replaceNext ? std::string_view(replacement) : line;
    result += '\n';
    replaceNext = false;
    for (const std::string& key : keys) {
      if (utils::SameText(Trimmed(line), key)) replaceNext = true;
    }
    start = end + 1;
  }
  return result;
}

}  // namespace native
