#pragma once

#include <functional>
#include <string>
#include <vector>

#include "native/actions/bundle_texts.h"

// The bundles the native actions leave behind, written to disk. Each file is replaced whole
// (never through a link planted at its name) and gets its mode exactly: scripts 0755, the
// other generated files 0644. Every file made is reported to the caller's recorder, which
// records its "Create File" undo entry.
namespace native {

using CreatedFileRecorder = std::function<void(const std::string& path)>;

inline constexpr unsigned kScriptMode = 0755;
inline constexpr unsigned kGeneratedFileMode = 0644;

// What BuildShortcut needs besides its own fields.
struct ShortcutSetting {
  std::string uninstallLink;      // the UNINSTALLLINK variable
  std::string runtimeExecutable;  // the running runtime (its bundle gives the uninstall icon)
  CreatedFileRecorder recordCreatedFile;
  // Clears the way for a file or link of the shortcut at the path (puts what is there aside);
  // without one a file or link there is removed.
  std::function<void(const std::string& path)> clearWay;
  std::vector<std::string>* shortcutLinks = nullptr;  // gets (target, link) of each link made
};

// A shortcut: with arguments the launcher bundle at shortcutPath + ".app" (its folders
// Contents/MacOS and Contents/Resources must exist), else a symbolic link at shortcutPath to the
// target. The working folder, second text, window state and hot key have no meaning here.
// False with the system's message in errorText when the link cannot be made; a launcher file
// that cannot be written raises IoError.
bool BuildShortcut(const std::string& target, const std::string& workingFolder,
                   const std::string& shortcutPath, const std::string& arguments,
                   const std::string& secondText, const std::string& iconFile,
                   const std::string& windowState, const std::string& hotKey,
                   const ShortcutSetting& setting, std::string& errorText);

// The icon a launcher of the target shows when none was given: the CFBundleIconFile of the
// target's bundle (the target itself or the bundle whose Contents/MacOS holds it), found in that
// bundle's Contents/Resources; for the uninstall link the runtime bundle's own icon; else empty.
std::string FindShortcutIcon(const std::string& target, const std::string& uninstallLink,
                             const std::string& runtimeExecutable);

// The file-type bundle's folder B (with "/"): below the engine cache root, the revision's folder
// and the type's "<name>.app/Contents/".
std::string FileTypeBundleFolder(const std::string& cacheRoot, const std::string& revisionCode,
                                 const std::string& typeName);

// The setup bundle's "PkgInfo": in the parent of the folder that holds the setup data file.
std::string SetupPkgInfoPath(const std::string& setupFile);

// Where the file-type bundle's copy of the runtime comes from: on signed media the support
// folder's "zeltstub", else the running executable (its bundle's MacOS folder when it runs from
// Library).
std::string RuntimeCopySource(bool signedMedia, const std::string& supportFolder,
                              const std::string& runningExecutable);

// Writes B + "Info.plist" and B + "MacOS/target.object" (the handler made absolute against
// baseFolder, the folder a relative handler is taken from), recording each first.
void WriteFileTypeTexts(const std::string& bundleFolder, const FileTypeBundle& bundle,
                        const std::string& handler, const std::string& baseFolder,
                        const CreatedFileRecorder& recordCreatedFile);

// Copies the property list with the value lines of CFBundleShortVersionString and
// CFBundleVersion replaced by the version; without an output file the list itself is replaced.
void PatchBundleVersion(const std::string& plistFile, const std::string& version,
                        const std::string& outputFile);

// Makes the bundle (its contents folder given, with "/") start through the Terminal launcher
// "MacOS/qonsstub.command" and points the bundle's Info.plist at it.
void WriteStubLauncher(const std::string& contentsFolder, int mode,
                       const CreatedFileRecorder& recordCreatedFile);

}  // namespace native
