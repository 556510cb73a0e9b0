// zelt-bundle: builds a setup bundle X.app for the runtime from a source folder.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "bundle-builder/bundle_maker.h"

namespace {

// Exit codes are 1 when the build throws and 2 for an unusable command line; success and --help
// exit with 0.
constexpr int kBuildFailed = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsage =
    "usage: zelt-bundle <source-folder> <output-folder> --stub <zeltstub>\n"
    "                   [--qt-module <zelt_ui_qt.so>] [--archiver <7zz>] [--no-payload]\n"
    "                   [--keep-msi <file>] [--sources-marker]\n"
    "The Qt window module defaults to ../PlugIns/zelt_ui_qt.so from the folder of the stub.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "zelt-bundle: %s\n%s", problem.c_str(), kUsage);
  return kBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
  bundle::BundleOptions options;
  std::vector<std::string> positional;
  bool haveStub = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--stub" || arg == "--qt-module" || arg == "--archiver" ||
               arg == "--keep-msi") {
      // A path option given as the last argument has no value and is refused; otherwise the next
      // argument is taken as its value, even when it starts with "--".
      const char* text = i + 1 < argc ? argv[++i] : nullptr;
      if (text == nullptr) return Usage(std::string(arg) + " needs a path");
      if (arg == "--stub") {
        options.stubPath = text;
        haveStub = true;
      } else if (arg == "--qt-module") {
        options.windowModulePath = text;
      } else if (arg == "--archiver") {
        options.archiverPath = text;
      } else {
        options.keepMsi = text;
      }
    } else if (arg == "--no-payload") {
      options.withPayload = false;
    } else if (arg == "--sources-marker") {
      options.withSourcesMarker = true;
    } else if (arg.starts_with("--")) {
      return Usage("unknown option " + std::string(arg));
    } else {
      positional.emplace_back(arg);
    }
  }
  // Options and folders may come in any order, but exactly two non-option arguments are needed:
  // first the source folder, then the output folder.
  if (positional.size() != 2) return Usage("expected a source folder and an output folder");
  if (!haveStub) return Usage("--stub is required");
  options.sourceFolder = positional[0];
  options.outputFolder = positional[1];

  try {
    // On success only the bundle's path goes to standard output, so a caller can capture it;
    // errors go to standard error.
    std::string bundlePath = bundle::MakeBundle(options);
    std::printf("%s\n", bundlePath.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zelt-bundle: %s\n", error.what());
    return kBuildFailed;
  }
}
