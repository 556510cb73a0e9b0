#pragma once

#include <string>

namespace ui {

// The filter a file picker uses when it is given none.
inline constexpr const char* kAllFilesFilter = "All files (*)|*";

// The folder picker: true and `folder` set when the user confirmed, else false with `folder`
// empty. The second entry is the same picker.
bool SelectFolderDialog(const std::string& caption, const std::string& initial_folder,
                        std::string& folder, bool show_hidden, int help_context);
bool SelectFolderDialog2(const std::string& caption, const std::string& initial_folder,
                         std::string& folder, bool show_hidden, int help_context);

// A save picker (which asks before overwriting) when `save`, else an open picker, starting with
// `file_name`. True when the user confirmed; `file_name` then holds the chosen path.
bool ChooseFileDialog(std::string& file_name, const std::string& filter,
                      const std::string& default_extension, const std::string& title,
                      const std::string& initial_folder, bool save);

}  // namespace ui
