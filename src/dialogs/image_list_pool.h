#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/model/standard_classes.h"

namespace dialogs {

class PoolTemplate;

// The form that is never shown (`TImageListPool`): the feature trees' image list, the feature
// popup menu with its four selection actions, and the timers of its design that nothing arms.
// In the launcher personality it is the only form, and takes the dropped documents.
// The watchdogs of the worker waits are ui::WatchdogTimer objects that each wait owns
// (engine/commands/worker_wait.h). Main thread only.
class ImageListPool {
 public:
  ImageListPool();
  ~ImageListPool();
  ImageListPool(const ImageListPool&) = delete;
  ImageListPool& operator=(const ImageListPool&) = delete;

  ui::model::TForm& Form() { return *form_; }
  ui::model::TImageList& ImageList() { return *image_list_; }
  ui::model::TPopupMenu& Popup() { return *popup_; }

  // Shows the feature menu at a screen position; a chosen item runs its action.
  void PopupMenuAt(int x, int y);
  // The menu actions, on popup_feature_node.
  void InstallComponentOnly1Click();
  void InstallComponentwithSubComponents1Click();
  void DoNotInstallComponentOnly1Click();
  void DoNotInstallComponentorSubComponents1Click();

  // Documents dropped on the launcher (the executable named "qonfstub", any case; on Linux they
  // arrive as its arguments) are handed to the program named on the first line of
  // "target.object" beside the executable, which is started and not waited for. Raises
  // utils::IoError when "target.object" cannot be read; answers whether a program was started.
  bool ApplicationEventsDropFiles(const std::vector<std::string>& documents);

  // A timer of the design; its tick only disables it.
  ui::model::TTimer& Timer(const std::string& name);

  // The node the menu acts on and where it lives; set just before the menu pops up.
  ui::model::TreeNode* popup_feature_node = nullptr;
  ui::model::TTreeView* popup_tree = nullptr;
  PoolTemplate* popup_owner = nullptr;

 private:
  void AfterMenuAction();

  std::unique_ptr<ui::model::TForm> form_;
  ui::model::TImageList* image_list_ = nullptr;
  ui::model::TPopupMenu* popup_ = nullptr;
};

// The one instance, created on first use; freed with the dialog pool.
ImageListPool& GetImageListPool();
void FreeImageListPool();

// Sets a feature node's selection: its feature's state and its image; with `recurse` also every
// child whose feature's choice is not locked, and their children.
void SetFeatureNodeState(ui::model::TreeNode& node, bool recurse, bool selected);
// True when the node's feature choice is locked (it or an ancestor feature is).
bool IsFeatureNodeLocked(const ui::model::TreeNode& node);

}  // namespace dialogs
