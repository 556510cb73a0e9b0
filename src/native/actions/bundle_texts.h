#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts of the bundles the native actions make: launcher bundles of shortcuts, file-type
// bundles, the runtime's Terminal launcher. Pure functions; the writers sit beside them. Every
// text that reaches a property list is XML-escaped, every word that reaches a shell script is
// quoted, so a name or argument can never change the file's structure or the command.
namespace native {

// The word in single quotes for /bin/sh, each single quote inside written as '\''.
std::string ShellWord(std::string_view word);

// The text trimmed of blanks at both ends with every blank inside removed: the file names that
// launcher and file-type bundles give their pieces ("My App" is "MyApp").
std::string BundlePieceName(std::string_view text);

// The launcher's name N for the shortcut path: its name without folder and last extension.
std::string LauncherName(const std::string& shortcutPath);

// "#!/bin/sh" and the line that opens the target with the arguments, split by the runtime's
// command-line rule, each passed on as written.
std::string LauncherScript(const std::string& target, const std::string& arguments);

// The launcher's Info.plist: its executable N.command and, with an icon, N.icns.
std::string LauncherInfoPlist(const std::string& launcherName, bool withIcon);

// What the Info.plist of a file-type bundle says.
struct FileTypeBundle {
  std::string typeName;                 // already made a piece name (BundlePieceName)
  std::string description;              // may be empty
  std::string iconName;                 // the icon's file name without folder; empty: no icon
  std::vector<std::string> extensions;  // each with its leading dot
  std::string version;                  // the setup's version
};

// The reverse-domain prefix of a file-type bundle's identifier; the type name follows it.
inline constexpr const char* kFileTypeIdentifierPrefix = "com.quorvandelle.filetype.";

std::string FileTypeInfoPlist(const FileTypeBundle& bundle);

// The Terminal launcher of a runtime bundle: mode -1 opens the given runtime path; any other
// mode opens the "zeltstub" beside the script, wherever the bundle has been moved.
std::string StubLauncherScript(const std::string& runtimePath, int mode);

// The property list's lines with each line that follows a line equal (blanks aside, ignoring
// case) to one of the keys replaced by replacement. LF line ends.
std::string ReplaceLineAfterKeys(std::string_view plistText, const std::vector<std::string>& keys,
                                 const std::string& replacement);

}  // namespace native
