#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace utils {

// The answers for the few texts asked last, compared byte for byte: a script names a few
// commands over and over, so most answers need no look-up. The texts are views: they must
// outlive the object.
template <typename Answer, size_t kCount = 4>
class RecentTexts {
 public:
  // The answer kept for text, or null.
  const Answer* Find(std::string_view text) const {
    for (const Known& known : known_)
      if (known.text.data() != nullptr && known.text == text) return &known.answer;
    return nullptr;
  }
  // Keeps the answer for text in place of the oldest one.
  const Answer& Add(std::string_view text, Answer answer) {
    Known& slot = known_[next_];
    slot = {text, std::move(answer)};
    next_ = (next_ + 1) % kCount;
    return slot.answer;
  }

 private:
  struct Known {
    std::string_view text;
    Answer answer{};
  };
  std::array<Known, kCount> known_{};
  size_t next_ = 0;
};

}  // namespace utils
