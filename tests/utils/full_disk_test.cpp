// Every writer that replaces a file, on a disk with no room left: the old file stays whole and
// the failure is reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/small_volume.h"
#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/ini_file.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::SmallVolume;
using testing_support::WriteTextFile;

struct WriterCase {
  const char* name;
  // Writes onto target (big is a file larger than target on another volume); answers whether
  // the writer reported the failure (raised or answered false).
  std::function<bool(const std::string& target, const std::string& big)> reportsFailure;
};

class FullDiskTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(FullDiskTest, OldContentSurvivesAndTheFailureIsReported) {
  SmallVolume volume(256);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  testing_support::TempDir elsewhere;
  const std::string big = elsewhere / "big";
  WriteTextFile(big, std::string(100000, 'b'));
  const std::string target = volume / "target.ini";
  std::string old = "[main]\n";
  while (old.size() < 40950) old += "key" + std::to_string(old.size()) + "=value\n";
  WriteTextFile(target, old);
  volume.FillUp();

  EXPECT_TRUE(GetParam().reportsFailure(target, big));
  EXPECT_EQ(ReadTextFile(target), old);
}

bool Raises(const std::function<void()>& write) {
  try {
    write();
  } catch (const utils::IoError&) {
    return true;
  }
  return false;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FullDiskTest,
    ::testing::Values(WriterCase{"IniFileSave",
                                 [](const std::string& target, const std::string&) {
                                   utils::IniFile ini = utils::IniFile::Load(target);
                                   ini.WriteString("main", "added", std::string(20000, 'v'));
                                   return Raises([&] { ini.Save(target); });
                                 }},
                      WriterCase{"CopyOntoAnExistingFile",
                                 [](const std::string& target, const std::string& big) {
                                   return !utils::CopyFileEx(big, target, false);
                                 }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
