#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// A file written where a run must not reach; its identity (inode, size, change and
// modification time) is taken at once, so that a file deleted and written again counts as
// touched.
class SentinelFile {
 public:
  explicit SentinelFile(std::string path, const std::string& text = "sentinel");
  // Success when the file is still the one written, untouched.
  testing::AssertionResult Untouched() const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string identity_;
};

}  // namespace testing_support
