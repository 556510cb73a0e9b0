#pragma once

#include <array>
#include <string>
#include <vector>

// The product's undo logs held in memory while the engine-cache folder that holds them is
// removed, and written back afterwards.
namespace native {

class HeldNativeLogs {
 public:
  // Loads the four files at the base (a missing or unreadable one raises IoError) and cuts them
  // to the shortest.
  void Open(const std::string& base);
  bool IsOpen() const { return open_; }
  // Writes the four lists back to their files at the base (its folders made when missing, no
  // file written through a link), repairs them and forgets them. Raises IoError when a file
  // cannot be written.
  void Save();

 private:
  bool open_ = false;
  std::string base_;
  std::array<std::vector<std::string>, 4> lists_;
};

}  // namespace native
