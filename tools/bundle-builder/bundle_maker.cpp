#include "bundle-builder/bundle_maker.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bundle-builder/bundle_contents.h"
#include "bundle-builder/database_builder.h"
#include "bundle-builder/database_writer.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "bundle-builder/source_error.h"
#include "bundle-builder/source_tree.h"
#include "ui/window_module.h"
#include "utils/errors.h"
#include "utils/path_text.h"
#include "utils/process_runner.h"

namespace bundle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigFile = "setup.conf";
constexpr const char* kScriptFile = "script.txt";
constexpr const char* kStubName = "zeltstub";
constexpr const char* kArchiverName = "zelt.lib";
constexpr const char* kPictureFile = "setup.png";
constexpr const char* kIconFile = "zeltstub.icns";

// A file of the source folder, read only where it is: a link that leads out is refused.
std::string ReadSourceFile(const fs::path& path) {
  CheckLinkStaysInside(path, path.parent_path());
  if (!fs::is_regular_file(path)) throw SourceError(path.string(), "missing");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in) throw utils::IoError("Cannot read " + path.string());
  return content.str();
}

std::string TodayAsBuildDate() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &parts);
  return text;
}

void WriteBundleFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw utils::IoError("Cannot write " + path.string());
}

// The source folder's own file when it has one, else the stand-in.
std::string SourceFileOr(const fs::path& path, const std::string& standIn) {
  return fs::is_regular_file(path) || fs::is_symlink(path) ? ReadSourceFile(path) : standIn;
}

// payload/ or data/ of the source folder when there is one (a link to it must stay inside).
bool HasSourceFolder(const fs::path& folder) {
  CheckLinkStaysInside(folder, folder.parent_path());
  return fs::is_directory(folder);
}

// Info.plist, PkgInfo, the icon and the setup picture.
void WriteBundleDescription(const fs::path& source, const fs::path& contents,
                            const SetupConfig& config) {
  const engine::SetupDatabase& data = config.database.data;
  WriteBundleFile(contents / "Info.plist",
                  InfoPlistText(config.name, data.productTitle, data.setupVersion));
  WriteBundleFile(contents / "PkgInfo", PkgInfoText());
  const std::string picture = SourceFileOr(source / kPictureFile, DefaultSetupPicture());
  WriteBundleFile(contents / "Library" / kPictureFile, picture);
  fs::create_directories(contents / "Resources");
  WriteBundleFile(contents / "Resources" / kIconFile,
                  SourceFileOr(source / kIconFile, IconFileWith(picture)));
}

void CopyExecutable(const fs::path& from, const fs::path& to, const char* what) {
  if (!fs::is_regular_file(from))
    throw utils::IoError(std::string(what) + " not found: " + from.string());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
}

// A private folder in which the payload is put together; removed with its content at the end.
class StagingFolder {
 public:
  StagingFolder() {
    std::string pattern = (fs::temp_directory_path() / "zelt-bundle-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw utils::IoError("Cannot create a staging folder in " +
                           fs::temp_directory_path().string());
    path_ = pattern;
  }
  ~StagingFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Adds the files of folder to the archive at resPath with the given method switches. The
// archiver gets "*" rather than a list of names: it expands the pattern itself, so no file name
// can be taken for a switch or a list file.
void AddToArchive(const BundleOptions& options, const fs::path& folder, const fs::path& resPath,
                  const std::vector<std::string>& methodSwitches) {
  utils::ChildCommand child;
  child.executable = options.archiverPath;
  child.arguments = {"a", "-t7z"};
  child.arguments.insert(child.arguments.end(), methodSwitches.begin(), methodSwitches.end());
  child.arguments.insert(child.arguments.end(), {"-bd", "-y", resPath.string(), "*"});
  child.workingFolder = folder.string();
  child.output = utils::ChildOutput::Capture;
  utils::ChildResult result = utils::RunChild(child);
  if (result.rawStatus != 0) {
    throw utils::RuntimeError("The archiver " + options.archiverPath + " failed (wait status " +
                              std::to_string(result.rawStatus) + "):\n" + result.output);
  }
}

// The database goes first and alone into plain LZMA, which the archiver writes as it decodes,
// so the runtime reads it while it is unpacked (LZMA2 is decoded whole into memory before the
// first byte is written). The rest of the payload then follows in a block of the default
// method: LZMA2 keeps what does not compress as it is, where LZMA would unpack it some twenty
// times slower.
void PackPayload(const BundleOptions& options, const std::string& msiName,
                 const stub::DatabaseFile& database, const fs::path& resPath) {
  fs::path payload = fs::path(options.sourceFolder) / "payload";
  const bool withPayload = HasSourceFolder(payload) && !fs::is_empty(payload);
  if (withPayload && fs::exists(payload / msiName))
    throw SourceError((payload / msiName).string(), "clashes with the setup database's name");

  StagingFolder databaseStaging;
  WriteSetupDatabase(database, (databaseStaging.Path() / msiName).string());
  AddToArchive(options, databaseStaging.Path(), resPath, {"-m0=lzma"});
  if (!withPayload) return;
  StagingFolder staging;
  CopySourceTree(payload, staging.Path());
  AddToArchive(options, staging.Path(), resPath, {"-snl"});  // links stored as links
}

}  // namespace

std::string DefaultWindowModulePath(const std::string& stubPath) {
  fs::path stub = fs::absolute(stubPath);
  return (stub.parent_path().parent_path() / ui::kWindowModuleFolder / ui::kWindowModuleFile)
      .string();
}

std::string MakeBundle(const BundleOptions& options) {
  fs::path source(options.sourceFolder);
  if (!fs::is_directory(source)) throw SourceError(options.sourceFolder, "not a folder");

  std::string configName = (source / kConfigFile).string();
  std::string scriptName = (source / kScriptFile).string();
  SetupConfig config = ParseSetupConfig(ReadSourceFile(configName), configName, TodayAsBuildDate());
  auto script = ParseScriptSource(ReadSourceFile(scriptName), scriptName);
  stub::DatabaseFile database = BuildSetupDatabase(script, config, kScriptFile, configName);
  FormatSetupDatabase(database);  // refuse unwritable values before anything is created
  const std::string& productCode = config.database.data.productCode;
  if (options.withSourcesMarker && !utils::IsPlainPathComponent(productCode))
    throw SourceError(configName,
                      "the sources marker needs a product_code that is a plain file name");

  fs::path bundle = fs::absolute(fs::path(options.outputFolder) / (config.name + ".app"));
  fs::path macos = bundle / "Contents" / "MacOS";
  fs::path library = bundle / "Contents" / "Library";
  fs::path plugIns = bundle / "Contents" / ui::kWindowModuleFolder;
  fs::remove_all(bundle);
  try {
    fs::create_directories(macos);
    fs::create_directories(library);
    CopyExecutable(options.stubPath, macos / kStubName, "Runtime executable");
    fs::create_directories(plugIns);
    CopyExecutable(options.windowModulePath.value_or(DefaultWindowModulePath(options.stubPath)),
                   plugIns / ui::kWindowModuleFile, "Window module");
    CopyExecutable(options.archiverPath, library / kArchiverName, "Archiver");
    // Only a source folder's own data/ makes one: a run that finds it takes the offline media
    // as already unpacked.
    fs::path data = source / "data";
    if (HasSourceFolder(data) || options.withSourcesMarker)
      fs::create_directories(library / "data");
    if (fs::is_directory(data)) CopySourceTree(data, library / "data");
    if (options.withSourcesMarker) WriteBundleFile(library / "data" / productCode, "");
    WriteBundleDescription(source, bundle / "Contents", config);
    if (options.withPayload)
      PackPayload(options, config.name + ".msi", database,
                  library / (std::string(kStubName) + ".res"));
  } catch (...) {
    std::error_code ignored;  // leave no half-built bundle behind
    fs::remove_all(bundle, ignored);
    throw;
  }
  if (options.keepMsi) WriteSetupDatabase(database, *options.keepMsi);
  return bundle.string();
}

}  // namespace bundle
