/*
 * Keeps one process-wide atomic counter that NoteFileChange raises with release order and
 * FileChangeCount reads with acquire order.
 */
#include "utils/file_change_count.h"

#include <atomic>

namespace utils {
namespace {

std::atomic<std::uint64_t> changes{0};

}  // namespace

std::uint64_t FileChangeCount() { return changes.load(std::memory_order_acquire); }

void NoteFileChange() { changes.fetch_add(1, std::memory_order_release); }

}  // namespace utils
