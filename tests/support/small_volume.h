#pragma once

#include <cstddef>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

// A tiny file system (tmpfs) mounted in a fresh temporary folder, for tests of what happens when
// a disk fills up. Mounting needs root; where it cannot be mounted, Mounted() is false and
// WhyNot() tells why, so the test can skip with that message.
class SmallVolume {
 public:
  explicit SmallVolume(size_t kibibytes = 256);
  ~SmallVolume();
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return whyNot_; }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Fills the volume with a file of that name until no byte more fits.
  void FillUp(const std::string& name = "filler") const;

 private:
  TempDir dir_;
  std::string path_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace testing_support
