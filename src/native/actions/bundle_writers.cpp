/*
 * Puts the shortcut and bundle texts on disk and works out the paths they go to. Every write goes
 * through WriteGenerated, which replaces the whole file with a fixed mode, and files made are
 * handed to a caller's recorder. BuildShortcut writes either a launcher bundle (script, optional
 * icon copy, Info.plist) when there are arguments, or a symbolic link, and asks FindShortcutIcon
 * for an icon when none is given. The file-type helpers compute the bundle folder, write its
 * Info.plist and target.object, and patch an existing list's version or executable lines through
 * ReplaceLineAfterKeys.
 */
#include "native/actions/bundle_writers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "native/guarded_paths.h"
#include "utils/absolute_paths.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/path_text.h"
#include "utils/plist_text.h"
#include "utils/text_case.h"

namespace native {
namespace {

// Compares only the last tail.size() characters, ignoring case; a text shorter than the tail never
// matches.
bool EndsWithIgnoringCase(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         utils::SameText(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// Each search starts one past the previous hit, so overlapping matches count too; the count lets
// FindShortcutIcon accept only a path with exactly one ".app".
size_t CountIgnoringCase(const std::string& text, std::string_view needle) {
  size_t count = 0;
  for (size_t at = utils::FindIgnoreCase(text, needle); at != std::string::npos;
       at = utils::FindIgnoreCase(text, needle, at + 1))
    ++count;
  return count;
}

// Never through a link another user could have made (see native/guarded_paths.h), nor over one.
void WriteGenerated(const std::string& path, const std::string& text, unsigned mode) {
  GuardedReplaceFile(path, text, static_cast<mode_t>(mode), true);
}

// The folder above the given one, with "/".
std::string ParentFolder(const std::string& path) {
  // ExcludeDelimiter first drops a trailing "/", so "/a/b/" and "/a/b" both give "/a/".
  return utils::FolderPartOf(utils::ExcludeDelimiter(path));
}

}  // namespace

// Example: target /Apps/X.app/Contents/MacOS/x has the folder /Apps/X.app/Contents/MacOS, which
// ends in .app/Contents/MacOS, so the bundle becomes /Apps/X.app. A target that is itself
// /Apps/X.app stays as it is. A path holding ".app" more than once, such as a bundle inside
// another, gets no bundle icon.
std::string FindShortcutIcon(const std::string& target, const std::string& uninstallLink,
                             const std::string& runtimeExecutable) {
  std::string bundle = utils::ExcludeDelimiter(target);
  const std::string folder = utils::ExcludeDelimiter(utils::FolderPartOf(bundle));
  constexpr std::string_view kProgramFolder = "/Contents/MacOS";
  if (EndsWithIgnoringCase(folder, std::string(".app") + std::string(kProgramFolder)))
    bundle = folder.substr(0, folder.size() - kProgramFolder.size());
  if (EndsWithIgnoringCase(bundle, ".app") && CountIgnoringCase(bundle, ".app") == 1) {
    // The bundle names its icon; the file lies in its Resources folder, with or without the
    // extension written.
    const std::string name =
        utils::ReadPlistStringValue(bundle + "/Contents/Info.plist", "CFBundleIconFile");
    // The name read from the target bundle's list is checked with IsPlainPathComponent before it
    // is joined to the Resources folder.
    if (utils::IsPlainPathComponent(name)) {
      const std::string icon = bundle + "/Contents/Resources/" + name;
      if (utils::IsRegularFile(icon)) return icon;
      // The .icns extension is tried only when the listed name has no extension of its own.
      if (utils::FileExtensionText(name).empty() && utils::IsRegularFile(icon + ".icns"))
        return icon + ".icns";
    }
  }
  // The uninstall link is matched ignoring case. Its icon comes from the running runtime's bundle:
  // from .../Contents/MacOS/exe, FolderPartOf gives .../Contents/MacOS/, and ParentFolder gives
  // .../Contents/, to which the Resources icon path is added.
  if (!uninstallLink.empty() && utils::SameText(uninstallLink, target))
    return ParentFolder(utils::FolderPartOf(runtimeExecutable)) + "Resources/zeltstub.icns";
  return {};
}

bool BuildShortcut(const std::string& target, const std::string& /*workingFolder*/,
                   const std::string& shortcutPath, const std::string& arguments,
                   const std::string& /*secondText*/, const std::string& iconFile,
                   const std::string& /*windowState*/, const std::string& /*hotKey*/,
                   const ShortcutSetting& setting, std::string& errorText) {
  // The recorder may be left empty; it is tested before each call.
  const auto record = [&](const std::string& path) {
    if (setting.recordCreatedFile) setting.recordCreatedFile(path);
  };
  // Whatever is at a path the shortcut takes goes aside first (or, without a way to keep it,
  // a file or link there goes).
  const auto clearWay = [&](const std::string& path) {
    // A nonzero answer from GuardedLstat is taken as nothing at the path, so there is nothing to
    // clear. Without a clearWay callback a folder found there is left in place.
    struct stat info {};
    if (GuardedLstat(path, info) != 0) return;
    if (setting.clearWay) {
      setting.clearWay(path);
    } else if (!S_ISDIR(info.st_mode)) {
      GuardedUnlink(path);
    }
  };
  if (!arguments.empty()) {
    const std::string name = LauncherName(shortcutPath);
    const std::string contents = shortcutPath + ".app/Contents/";
    const std::string script = contents + "MacOS/" + name + ".command";
    clearWay(script);
    // The script is recorded before it is written.
    record(script);
    WriteGenerated(script, LauncherScript(target, arguments), kScriptMode);
    std::string icon = iconFile;
    // An explicit icon file wins; otherwise one is searched for, and an empty result means the
    // bundle shows no icon.
    if (icon.empty())
      icon = FindShortcutIcon(target, setting.uninstallLink, setting.runtimeExecutable);
    if (!icon.empty()) {
      const std::string copy = contents + "Resources/" + name + ".icns";
      clearWay(copy);
      try {
        // The icon copy is recorded only once the copy has succeeded, so a failed copy leaves no
        // entry for a file that was never made.
        GuardedCopyNewFile(icon, copy, static_cast<int>(kGeneratedFileMode));
        record(copy);
      } catch (const std::exception&) {
        // A shortcut without its icon still works.
      }
    }
    const std::string plist = contents + "Info.plist";
    clearWay(plist);
    record(plist);
    WriteGenerated(plist, LauncherInfoPlist(name, !icon.empty()), kGeneratedFileMode);
    return true;
  }
  clearWay(shortcutPath);
  // GuardedSymlink answers an error number, zero on success. A failure is both turned into text
  // and put back into errno for callers that read it.
  if (const int error = GuardedSymlink(target, shortcutPath)) {
    errorText = std::strerror(error);
    errno = error;
    return false;
  }
  record(shortcutPath);
  // The list receives pairs, target first and then link path: two entries per link made.
  if (setting.shortcutLinks != nullptr) {
    setting.shortcutLinks->push_back(target);
    setting.shortcutLinks->push_back(shortcutPath);
  }
  return true;
}

std::string FileTypeBundleFolder(const std::string& cacheRoot, const std::string& revisionCode,
                                 const std::string& typeName) {
  // No delimiter is added between the root and the revision code. Example: root /c/, code r1 and
  // type Foo give /c/r1/Foo.app/Contents/.
  return cacheRoot + revisionCode + "/" + typeName + ".app/Contents/";
}

std::string SetupPkgInfoPath(const std::string& setupFile) {
  // For .../Contents/Resources/setup.dat the folder is .../Contents/Resources/ and its parent
  // .../Contents/, giving .../Contents/PkgInfo.
  return ParentFolder(utils::FolderPartOf(setupFile)) + "PkgInfo";
}

std::string RuntimeCopySource(bool signedMedia, const std::string& supportFolder,
                              const std::string& runningExecutable) {
  if (signedMedia) return utils::IncludeDelimiterIfAny(supportFolder) + "zeltstub";
  constexpr std::string_view kLibraryCopy = "/Library/zeltstub";
  std::string source = runningExecutable;
  // Every occurrence of the Library path, in any case, is replaced by the MacOS one. The search
  // resumes one past each replaced start, and the replacement holds no /Library, so it is never
  // matched again. Example: /A.app/Contents/Library/zeltstub becomes
  // /A.app/Contents/MacOS/zeltstub.
  for (size_t at = utils::FindIgnoreCase(source, kLibraryCopy); at != std::string::npos;
       at = utils::FindIgnoreCase(source, kLibraryCopy, at + 1))
    source.replace(at, kLibraryCopy.size(), "/MacOS/zeltstub");
  return source;
}

void WriteFileTypeTexts(const std::string& bundleFolder, const FileTypeBundle& bundle,
                        const std::string& handler, const std::string& baseFolder,
                        const CreatedFileRecorder& recordCreatedFile) {
  const std::string plist = bundleFolder + "Info.plist";
  recordCreatedFile(plist);
  WriteGenerated(plist, FileTypeInfoPlist(bundle), kGeneratedFileMode);
  const std::string targetObject = bundleFolder + "MacOS/target.object";
  recordCreatedFile(targetObject);
  // target.object holds one line: the handler made absolute against baseFolder, ending in LF.
  WriteGenerated(targetObject, utils::ExpandFileNameIn(handler, baseFolder) + "\n",
                 kGeneratedFileMode);
}

void PatchBundleVersion(const std::string& plistFile, const std::string& version,
                        const std::string& outputFile) {
  // Both version keys get the same value line, indented by two spaces, with the version
  // XML-escaped.
  const std::string patched =
      ReplaceLineAfterKeys(utils::ReadFileBytes(plistFile),
                           {"<key>CFBundleShortVersionString</key>", "<key>CFBundleVersion</key>"},
                           "  <string>" + utils::XmlEscaped(version) + "</string>");
  // An empty outputFile means the source list is rewritten in place.
  WriteGenerated(outputFile.empty() ? plistFile : outputFile, patched, kGeneratedFileMode);
}

void WriteStubLauncher(const std::string& contentsFolder, int mode,
                       const CreatedFileRecorder& recordCreatedFile) {
  const std::string script = contentsFolder + "MacOS/qonsstub.command";
  // The path handed over is the stub inside the same MacOS folder; StubLauncherScript uses it only
  // for mode -1.
  WriteGenerated(script, StubLauncherScript(contentsFolder + "MacOS/zeltstub", mode), kScriptMode);
  recordCreatedFile(script);
  const std::string plist = contentsFolder + "Info.plist";
  // Info.plist is read, its CFBundleExecutable value line is swapped for the new script's name,
  // and the list is written back; only the script is reported to the recorder.
  WriteGenerated(
      plist,
      ReplaceLineAfterKeys(utils::ReadFileBytes(plist), {"<key>CFBundleExecutable</key>"},
                           "\t<string>qonsstub.command</string>"),
      kGeneratedFileMode);
}

}  // namespace native
