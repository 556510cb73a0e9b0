#include "native/install/file_type_action.h"

#include <unistd.h>

#include "engine/engine_globals.h"
#include "engine/support/engine_cache.h"
#include "engine/support/shell_refresh.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/actions/bundle_texts.h"
#include "native/actions/bundle_writers.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "native/signed_media.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/truth_values.h"

namespace native {
namespace {

constexpr std::int64_t kFileTypeWeight = 5120;

// The folder a relative handler is taken from: the process's own, read, never changed (the
// main thread shares it).
std::string CurrentFolder() {
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) return "/";
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return folder;
}

// The type's bundle is made in the revision folder under this name: it must stay one plain
// level there.
void RefuseUnlessPlainName(const std::string& name, const std::string& given) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      HasLineBreak(name) || name.find('\0') != std::string::npos)
    throw utils::RuntimeError("The file type name \"" + given +
                              "\" is not one plain folder name; nothing was made for it.");
}

}  // namespace

bool CreateFileTypeAction(NativeThread& thread, const std::vector<std::string>& record) {
  std::vector<std::string> fields = record;
  fields.resize(std::max<size_t>(fields.size(), 11));
  const engine::EngineGlobals& globals = engine::Globals();
  FileTypeBundle bundle;
  bundle.typeName = BundlePieceName(fields[0]);
  RefuseUnlessPlainName(bundle.typeName, fields[0]);
  bundle.description = fields[2];
  bundle.iconName = utils::FileNameOf(fields[3]);
  for (const auto& extension : utils::FromCommaText(fields[10]))
    if (!extension.empty()) bundle.extensions.push_back(extension);
  bundle.version = globals.database.setupVersion;

  const std::string cache = engine::GetEngineCacheFolder(
      utils::TextToBoolDefault(engine::GetVariable("ALLUSERS"), false));
  const std::string revision = cache + globals.database.revisionCode + "/";
  const std::string folder =
      FileTypeBundleFolder(cache, globals.database.revisionCode, bundle.typeName);
  // As the product does, only the property list's write tells whether the bundle could be made.
  NativeCreateFolder(thread, revision);
  NativeCreateFolder(thread, folder + "MacOS/");
  const std::string runtime = folder + "MacOS/qonfstub";
  CopyFileLogged(
      thread,
      RuntimeCopySource(IsSignedMediaBuild(), globals.supportFolder, utils::StubParamStr(0)),
      runtime, false);
  utils::CopyFileMode(runtime, utils::IncludeDelimiterIfAny(globals.supportFolder) + "zeltstub");
  NativeCreateFolder(thread, folder + "Resources");
  if (!fields[3].empty())
    CopyFileLogged(thread, fields[3], folder + "Resources/" + bundle.iconName, false);
  CopyFileLogged(thread, SetupPkgInfoPath(thread.SetupFile), folder + "PkgInfo", false);
  NativeCreateFolder(thread, revision);
  // Texts of a bundle made before go aside, so that a rollback gives them back as the copies'.
  WriteFileTypeTexts(folder, bundle, fields[1], CurrentFolder(), [](const std::string& file) {
    std::string aside;
    PutAside(file, aside);
    UndoLog().LogNativeAction("Create File", file);
  });
  const std::string text = fields[0] + ": " + fields[2] + "/" + fields[1];
  if (!AdvanceNativeProgress(thread, kFileTypeWeight, text)) return false;
  engine::MarkShellRefreshPending();
  engine::WriteSetupLog("        < " + text + " >");
  return true;
}

}  // namespace native
