#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "utils/text_list.h"

namespace utils {

// A list filled on one thread (the filler) while another (the reader) works through the entries
// handed over so far, so that the reader's work ends soon after the last entry is read. The
// entries are handed over in pieces; they stay where they are, except when the list must grow,
// which waits until the reader is done with the piece it is working on. Nothing is copied.
class TextListHandOver {
 public:
  // The filler's side. Adds an entry; every few thousand are handed over at once.
  void push_back(std::string_view entry) {
    if (list_.HasRoomFor(entry)) {
      list_.push_back(entry);
    } else {
      const std::lock_guard still(moving_);
      list_.push_back(entry);
    }
    if (list_.size() - handedOver_ >= kPiece) HandOver(false, false);
  }
  // No more entries: whole tells whether the list is complete (false: the reader stops). Later
  // calls change nothing.
  void End(bool whole) { HandOver(true, whole); }

  // The reader's side. Waits for entries after the first `from` or for the end; then calls
  // read(entries, from, to) for the next piece handed over, during which no entry moves, and
  // moves from on to `to`. entries is a view: the list itself changes with every entry added.
  // Answers false, having read nothing, once every entry was read and the list ended.
  template <typename Read>
  bool ReadMore(size_t& from, const Read& read) {
    size_t to = 0;
    {
      std::unique_lock lock(state_);
      handedOverOrEnded_.wait(lock, [&] { return handedOver_ > from || ended_; });
      to = std::min(handedOver_, from + kPiece);
    }
    if (to <= from) return false;
    {
      const std::lock_guard still(moving_);
      read(list_.View(), from, to);
    }
    from = to;
    return true;
  }

  // Whether the filler ended the list as complete.
  bool Whole() {
    const std::lock_guard lock(state_);
    return whole_;
  }
  // The list, once the filler ended it and the reader is done with it.
  TextList Take() {
    const std::lock_guard lock(state_);
    return std::move(list_);
  }

 private:
  static constexpr size_t kPiece = 16384;

  // The list's size is read under the lock, after the end is checked: once ended, the reader
  // may be taking the list.
  void HandOver(bool ends, bool whole) {
    {
      const std::lock_guard lock(state_);
      if (ended_) return;
      handedOver_ = list_.size();
      ended_ = ends;
      whole_ = whole;
    }
    handedOverOrEnded_.notify_one();
  }

  TextList list_;
  std::mutex moving_;  // held while the list grows and while the reader reads a piece
  std::mutex state_;
  std::condition_variable handedOverOrEnded_;
  size_t handedOver_ = 0;  // under state_
  bool ended_ = false;     // under state_
  bool whole_ = false;     // under state_
};

}  // namespace utils
