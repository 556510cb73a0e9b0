/*
 * Tells whether a file's cached pages are dirty or under writeback by mapping the file, touching
 * each page, translating its virtual address to a page frame through /proc/self/pagemap and
 * reading that frame's flags from /proc/kpageflags. HasPagesFlagged does the work for both public
 * checks, which differ only in the flags they ask for. UnwrittenPagesShowIn runs the check on a
 * freshly written probe file to learn whether it can tell anything in a folder.
 */
#include "support/dirty_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"
#include "utils/unique_fd.h"

namespace testing_support {
namespace {

// In a pagemap entry bit 63 marks a present page and the low 55 bits hold the frame number; the
// code treats a zero frame number as one it may not see.
constexpr std::uint64_t kPresent = std::uint64_t{1} << 63;
constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << 55) - 1;
constexpr std::uint64_t kDirty = std::uint64_t{1} << 4;      // KPF_DIRTY
constexpr std::uint64_t kWriteback = std::uint64_t{1} << 8;  // KPF_WRITEBACK

// Both files are arrays of 64-bit words, so word index sits at byte offset index * 8; a short or
// failed read answers false.
bool ReadWord(int fd, std::uint64_t index, std::uint64_t& word) {
  return ::pread(fd, &word, sizeof word, static_cast<off_t>(index * sizeof word)) ==
         static_cast<ssize_t>(sizeof word);
}

// Whether some of the file's cached pages carry one of the flags.
std::optional<bool> HasPagesFlagged(const std::string& path, std::uint64_t wanted) {
  utils::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) return std::nullopt;
  // An empty file has no pages to check, and a mapping of length 0 cannot be made, so it answers
  // false before mapping.
  if (info.st_size == 0) return false;
  const auto size = static_cast<std::size_t>(info.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.get(), 0);
  if (map == MAP_FAILED) return std::nullopt;
  utils::UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
  utils::UniqueFd flags(::open("/proc/kpageflags", O_RDONLY | O_CLOEXEC));
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::optional<bool> unwritten = false;
  // Stops at the first flagged page. For an 8192-byte file and 4096-byte pages, it looks at
  // offsets 0 and 4096, using virtual page numbers address / 4096 as pagemap indexes.
  for (std::size_t offset = 0; offset < size && unwritten == false; offset += page) {
    const volatile char* byte = static_cast<const char*>(map) + offset;
    (void)*byte;  // maps the cached page (reading it dirties nothing)
    const auto address = reinterpret_cast<std::uintptr_t>(byte);
    std::uint64_t entry = 0, pageFlags = 0;
    if (!pagemap.valid() || !flags.valid() || !ReadWord(pagemap.get(), address / page, entry) ||
        (entry & kPresent) == 0 || (entry & kFrameMask) == 0 ||
        !ReadWord(flags.get(), entry & kFrameMask, pageFlags)) {
      unwritten = std::nullopt;  // no frame numbers without the rights to see them
      break;
    }
    if ((pageFlags & wanted) != 0) unwritten = true;
  }
  ::munmap(map, size);
  return unwritten;
}

}  // namespace

std::optional<bool> HasUnwrittenPages(const std::string& path) {
  return HasPagesFlagged(path, kDirty | kWriteback);
}

std::optional<bool> HasDirtyPages(const std::string& path) { return HasPagesFlagged(path, kDirty); }

bool UnwrittenPagesShowIn(const std::string& folder) {
  const std::string probe = folder + "/.unwritten-probe";
  WriteTextFile(probe, std::string(8192, 'p'));
  const std::optional<bool> shows = HasUnwrittenPages(probe);
  ::unlink(probe.c_str());
  // A nullopt answer counts as false here, just like a clean file.
  return shows == true;
}

}  // namespace testing_support
