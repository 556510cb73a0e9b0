/*
 * Thin wrappers that hand folder and file picker requests to the main-thread UI services and turn
 * the optional result into a bool plus an out-parameter. SelectFolderDialog2 forwards unchanged to
 * SelectFolderDialog.
 */
#include "ui/pickers.h"

#include "ui/ui_services.h"

namespace ui {

bool SelectFolderDialog(const std::string& caption, const std::string& initial_folder,
                        std::string& folder, bool show_hidden, int help_context) {
  auto chosen = MainThreadServices("SelectFolderDialog")
                    .SelectFolder({caption, initial_folder, show_hidden, help_context});
  // value_or overwrites the caller's folder even on cancel, so any text it held before the call is
  // lost.
  folder = chosen.value_or("");
  return chosen.has_value();
}

bool SelectFolderDialog2(const std::string& caption, const std::string& initial_folder,
                         std::string& folder, bool show_hidden, int help_context) {
  return SelectFolderDialog(caption, initial_folder, folder, show_hidden, help_context);
}

bool ChooseFileDialog(std::string& file_name, const std::string& filter,
                      const std::string& default_extension, const std::string& title,
                      const std::string& initial_folder, bool save) {
  auto chosen = MainThreadServices("ChooseFileDialog")
                    .ChooseFile({file_name, filter.empty() ? kAllFilesFilter : filter,
                                 default_extension, title, initial_folder, save});
  // Unlike the folder picker, a cancelled file picker leaves file_name as the caller passed it.
  if (!chosen) return false;
  file_name = *chosen;
  return true;
}

}  // namespace ui
