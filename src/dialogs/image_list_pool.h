#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/model/standard_classes.h"

namespace dialogs {

class PoolTemplate;

// The form that is never shown (`TImageListPool`): the feature trees' image list, the feature
// popup menu with its four selection actions, and the watchdog timers that end a worker's wait
// after the user cancelled. Main thread only.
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

  // How a watchdog decides at its tick.
  enum class WatchdogRule {
    kStalledProgress,  // ends the worker once no progress report arrived since the last tick
    kFirstTick,        // ends the worker at its first tick
    kNeverArmed,       // no starter arms it; a tick only disables it
  };
  static WatchdogRule RuleOf(const std::string& timer_name);
  ui::model::TTimer& Timer(const std::string& name);
  // Arms the named watchdog (5000 ms) for one cancelled wait; `end_worker` is the starter's way
  // to end its worker (abandon the thread, set its finished flag). The stalled-progress ones
  // first take the last report's tick as the one they compare with.
  void ArmWatchdog(const std::string& name, std::function<void()> end_worker);
  void DisarmWatchdog(const std::string& name);

  // The node the menu acts on and where it lives; set just before the menu pops up.
  ui::model::TreeNode* popup_feature_node = nullptr;
  ui::model::TTreeView* popup_tree = nullptr;
  PoolTemplate* popup_owner = nullptr;

 private:
  void WatchdogTick(const std::string& name);
  void AfterMenuAction();

  std::unique_ptr<ui::model::TForm> form_;
  ui::model::TImageList* image_list_ = nullptr;
  ui::model::TPopupMenu* popup_ = nullptr;
  std::map<std::string, std::function<void()>> armed_;
};

// The one instance, created on first use; freed with the dialog pool.
ImageListPool& GetImageListPool();
void FreeImageListPool();

// Sets a feature node's selection: its feature's state and its image; with `recurse` also every
// child whose feature's choice is not locked, and their children.
void SetFeatureNodeState(ui::model::TreeNode& node, bool recurse, bool selected);

}  // namespace dialogs
