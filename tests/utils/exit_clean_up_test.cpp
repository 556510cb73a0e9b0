#include "utils/exit_clean_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Only folders whose registration still lives are taken away, with everything in them; a
// folder whose work was finished (its registration ended) stays.
TEST(ExitCleanUp, RemovesTheFoldersRegisteredNowAndNoOther) {
  testing_support::TempDir dir;
  const std::string finished = dir / "finished";
  const std::string media = dir / "media";
  const std::string extraction = media + "/extraction";
  for (const std::string& folder : {finished, extraction}) {
    fs::create_directories(folder + "/deep");
    testing_support::WriteTextFile(folder + "/deep/file", "x");
  }
  std::optional<utils::ScopedExitCleanUpFolder> done(finished);
  utils::ScopedExitCleanUpFolder unfinished(media);
  utils::ScopedExitCleanUpFolder inner(extraction);
  done.reset();
  utils::RemoveExitCleanUpFolders();
  EXPECT_FALSE(fs::exists(media));
  EXPECT_TRUE(fs::exists(finished + "/deep/file"));
}

}  // namespace
