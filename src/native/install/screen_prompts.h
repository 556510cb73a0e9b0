#pragma once

#include <functional>
#include <optional>
#include <string>

#include "native/install/native_prompts.h"

namespace native {

// What the folder chooser of the sources prompt shows.
struct FolderPromptRequest {
  std::string caption;      // the setup's title
  std::string label;        // what to look for
  std::string startFolder;  // where the tree starts (empty: anywhere)
};
// Shows the folder chooser modally on the main thread; the chosen folder, or nullopt when the
// user cancelled. The dialogs layer provides it (the start-up wires it).
using FolderChooser = std::function<std::optional<std::string>(const FolderPromptRequest&)>;

// The prompts a user at the screen answers: the error and overwrite questions through the
// five-button question, the sources prompt through the given folder chooser.
class ScreenPrompts : public NativePrompts {
 public:
  explicit ScreenPrompts(FolderChooser chooseFolder) : chooseFolder_(std::move(chooseFolder)) {}
  void ShowNativeErrorPrompt(NativeThread& thread) override;
  void ShowNativeOverwritePrompt(NativeThread& thread) override;
  void ShowNativeFolderPrompt(NativeThread& thread) override;

 private:
  FolderChooser chooseFolder_;
};

}  // namespace native
