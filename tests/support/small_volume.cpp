/*
 * Mounts a size-limited tmpfs inside a temporary folder so tests can run out of space. Failures
 * are stored in whyNot_ instead of thrown. The destructor detaches the mount before dir_,
 * destroyed last, removes the folder.
 */
#include "support/small_volume.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testing_support {

// path_ may use dir_ here because dir_ is declared first and is therefore built first.
SmallVolume::SmallVolume(size_t kibibytes) : path_(dir_ / "volume") {
  if (::mkdir(path_.c_str(), 0755) != 0) {
    whyNot_ = std::string("cannot create the mount point: ") + std::strerror(errno);
    return;
  }
  // For example, 256 gives "size=256k,mode=0777"; the mode lets users other than root write to the
  // volume.
  const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0777";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    whyNot_ = std::string("cannot mount a small tmpfs (needs root): ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallVolume::~SmallVolume() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

void SmallVolume::FillUp(const std::string& name) const {
  const int fd = ::open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  // Whole blocks are written until one fails; then single bytes fill what is left of a partial
  // block.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

}  // namespace testing_support
