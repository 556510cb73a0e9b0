#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "utils/large_blocks.h"

namespace utils {

// A growing array of plain values kept in a block from malloc, grown with realloc; from a few
// megabytes on, in a large block (utils/large_blocks.h), grown by remapping. A list of many
// megabytes filled at its end is then neither copied again at every doubling nor spread over
// freshly touched memory each time, and its memory comes in large pages.
template <typename T>
class GrowingBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowingBuffer() = default;
  GrowingBuffer(const GrowingBuffer& other) { Append(other.data_, other.size_); }
  GrowingBuffer(GrowingBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowingBuffer& operator=(GrowingBuffer other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~GrowingBuffer() { Release(data_, capacity_); }

  const T* data() const { return data_; }
  T* data() { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t index) const { return data_[index]; }
  T& operator[](size_t index) { return data_[index]; }

  void push_back(T value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data_[size_++] = value;
  }
  void Append(const T* values, size_t count) {
    if (count == 0) return;
    if (capacity_ - size_ < count) Grow(size_ + count);
    CopyBytes(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  void reserve(size_t count) {
    if (count > capacity_) Resize(count);
  }
  // Reserves room for count values and writes it once now, so that the system provides its
  // memory now and not while the values are added.
  void ReserveTouched(size_t count) {
    reserve(count);
    if (capacity_ > size_) std::memset(data_ + size_, 0, (capacity_ - size_) * sizeof(T));
  }
  // count copies of value, in place of what the buffer held.
  void assign(size_t count, T value) {
    clear();
    reserve(count);
    std::fill_n(data_, count, value);
    size_ = count;
  }
  void clear() { size_ = 0; }
  void shrink_to_fit() {
    if (size_ == 0) {
      Release(std::exchange(data_, nullptr), std::exchange(capacity_, 0));
    } else if (size_ < capacity_) {
      Resize(size_);
    }
  }

  friend bool operator==(const GrowingBuffer& a, const GrowingBuffer& b) {
    return a.size_ == b.size_ &&
           (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(T)) == 0);
  }

 private:
  void Grow(size_t needed) { Resize(std::max({needed, 2 * capacity_, size_t{16}})); }
  void Resize(size_t capacity) {
    if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = capacity * sizeof(T);
    const bool wasLarge = IsLargeBlock(capacity_ * sizeof(T));
    void* resized = nullptr;
    if (wasLarge && IsLargeBlock(bytes)) {
      resized = ResizeLargeBlock(data_, capacity_ * sizeof(T), bytes);
    } else if (!wasLarge && !IsLargeBlock(bytes)) {
      resized = std::realloc(data_, bytes);
    } else {
      // Between the two kinds of block: the values move once.
      resized = IsLargeBlock(bytes) ? MapLargeBlock(bytes) : std::malloc(bytes);
      if (resized != nullptr) {
        if (size_ > 0) std::memcpy(resized, data_, std::min(size_, capacity) * sizeof(T));
        Release(data_, capacity_);
      }
    }
    if (resized == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(resized);
    capacity_ = capacity;
  }
  static void Release(T* data, size_t capacity) {
    if (IsLargeBlock(capacity * sizeof(T)))
      UnmapLargeBlock(data, capacity * sizeof(T));
    else
      std::free(data);
  }

  // memcpy, with the short copies of a list's many short entries done in place: two
  // overlapping moves rather than a call to the library.
  static void CopyBytes(void* to, const void* from, size_t bytes) {
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    if (bytes > 16) {
      std::memcpy(out, in, bytes);
    } else if (bytes >= 8) {
      CopyOverlapping<std::uint64_t>(out, in, bytes);
    } else if (bytes >= 4) {
      CopyOverlapping<std::uint32_t>(out, in, bytes);
    } else if (bytes > 0) {
      out[0] = in[0];
      out[bytes / 2] = in[bytes / 2];
      out[bytes - 1] = in[bytes - 1];
    }
  }
  // bytes is at least sizeof(Word) and at most twice that.
  template <typename Word>
  static void CopyOverlapping(unsigned char* out, const unsigned char* in, size_t bytes) {
    Word head, tail;
    std::memcpy(&head, in, sizeof head);
    std::memcpy(&tail, in + bytes - sizeof tail, sizeof tail);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + bytes - sizeof tail, &tail, sizeof tail);
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace utils
