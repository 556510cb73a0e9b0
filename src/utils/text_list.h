#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "utils/growing_buffer.h"

namespace utils {

// Reads the entries of a TextList through its blocks alone, not through the list: valid until
// the list grows. A thread that reads entries while another adds more uses one, so that it never
// touches the list itself, which the adding changes all the time.
class TextListView {
 public:
  std::string_view operator[](size_t index) const {
    const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_ + begin, ends_[index] - begin);
  }

 private:
  friend class TextList;
  TextListView(const char* text, const std::uint32_t* ends) : text_(text), ends_(ends) {}

  const char* text_;
  const std::uint32_t* ends_;
};

// A list of texts kept as one block of characters and the end offset of each entry: an entry
// costs its bytes and four more, not a string object of its own. A script's lists hold several
// entries per script line, so this is what lets a long script fit in memory. Entries are read
// as views that stay valid until the list changes; the list only grows at its end.
class TextList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const TextList* list, size_t index) : list_(list), index_(index) {}

    std::string_view operator*() const { return (*list_)[index_]; }
    std::string_view operator[](difference_type n) const { return (*list_)[index_ + n]; }
    const_iterator& operator++() { return ++index_, *this; }
    const_iterator operator++(int) { return {list_, index_++}; }
    const_iterator& operator--() { return --index_, *this; }
    const_iterator operator--(int) { return {list_, index_--}; }
    const_iterator& operator+=(difference_type n) { return index_ += n, *this; }
    const_iterator& operator-=(difference_type n) { return index_ -= n, *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.index_ <=> b.index_; }

   private:
    const TextList* list_ = nullptr;
    size_t index_ = 0;
  };

  using value_type = std::string_view;
  using reference = std::string_view;
  using const_reference = std::string_view;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using iterator = const_iterator;

  TextList() = default;
  TextList(std::initializer_list<std::string_view> entries);
  TextList(const std::vector<std::string>& entries);  // NOLINT: a list of texts either way

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t index) const { return View()[index]; }
  TextListView View() const { return {text_.data(), ends_.data()}; }
  // Beyond the end: utils::RuntimeError "List index (n) out of bounds".
  std::string_view at(size_t index) const;
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The whole list may hold up to 4 GiB of text; more raises utils::RuntimeError.
  void push_back(std::string_view entry) {
    if (entry.size() > kMaxText - text_.size()) FailTooLong();
    text_.Append(entry.data(), entry.size());
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  void reserve(size_t entries, size_t textBytes);
  // Reserves the end offsets of that many entries and textBytes of text and has their memory
  // provided at once (see GrowingBuffer::ReserveTouched): for a list filled later, in a hurry.
  void ReserveTouched(size_t entries, size_t textBytes) {
    ends_.ReserveTouched(entries);
    text_.ReserveTouched(textBytes);
  }
  // Whether push_back(entry) fits in the room already allocated, so that no entry moves.
  bool HasRoomFor(std::string_view entry) const {
    return ends_.size() < ends_.capacity() && text_.capacity() - text_.size() >= entry.size();
  }
  void clear();
  // Gives back the room that growing left unused.
  void shrink_to_fit();

  std::vector<std::string> ToStrings() const;

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.ends_ == b.ends_ && a.text_ == b.text_;
  }
  friend bool operator==(const TextList& a, const std::vector<std::string>& b);

 private:
  static constexpr size_t kMaxText = UINT32_MAX;
  [[noreturn]] static void FailTooLong();

  GrowingBuffer<char> text_;
  GrowingBuffer<std::uint32_t> ends_;
};

}  // namespace utils
