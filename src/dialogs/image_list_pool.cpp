/*
 * Builds the hidden pool form in code: three images, the image lists, the feature popup menu and
 * disabled timers, then replaces the menu captions with runtime messages. The single instance sits
 * behind a function-local pointer, made on the first GetImageListPool and dropped by
 * FreeImageListPool. Menu actions work on popup_feature_node, which the caller sets before
 * PopupMenuAt. They change feature state through SetFeatureNodeState, which keeps the node's image
 * in step with the model. After each action the tree is redrawn and the owner's info texts are
 * refreshed.
 */
#include "dialogs/image_list_pool.h"

#include <array>

#include "dialogs/pool_template.h"
#include "engine/features/feature_lists.h"
#include "ui/ui_services.h"
#include "utils/errors.h"
#include "utils/runtime_messages.h"

namespace dialogs {
namespace {

using ui::model::Component;
using ui::model::EventArgs;
using ui::model::TMenuItem;
using ui::model::TreeNode;

// One timer of the design: its component name and its Interval value.
struct TimerDesign {
  const char* name;
  int interval;
};
// The design's timers that nothing arms, in the order of the form's design.
constexpr std::array<TimerDesign, 7> kTimers = {{
    {"plugTimer", 5000},
    {"Win7Timer", 1000},
    {"TimerWin7", 314},
    {"Marechal", 100},
    {"thrmTimer", 5000},
    {"trsTimer", 5000},
    {"tcfTimer", 5000},
}};

// One popup item of the design: name, caption, image index in ImageList, visibility, and the
// member run on click (null for the separator).
struct MenuDesign {
  const char* name;
  const char* caption;
  int image;
  bool visible;
  void (ImageListPool::*action)();
};

std::unique_ptr<ImageListPool>& Instance() {
  static std::unique_ptr<ImageListPool> pool;
  return pool;
}

engine::FeatureLists& Model() { return engine::Features(); }

}  // namespace

ImageListPool::ImageListPool() : form_(std::make_unique<ui::model::TForm>()) {
  using namespace ui::model;
  form_->SetName("ImageListPool");
  for (const char* name : {"Image", "Image7Off", "Image7On"}) form_->Create<TImage>().SetName(name);
  image_list_ = &form_->Create<TImageList>();
  image_list_->SetName("ImageList");
  image_list_->SetInt("Width", 32);
  popup_ = &form_->Create<TPopupMenu>();
  popup_->SetName("Popup");
  // The popup finds its images by the image list's component name, so this must match the name set
  // just above.
  popup_->Set("Images", "ImageList");
  // With AutoPopup off, the menu appears only through PopupMenuAt.
  popup_->SetBool("AutoPopup", false);
  const MenuDesign menu[] = {
      {"InstallComponentOnly1", "Will be &installed on local hard drive", 4, true,
       &ImageListPool::InstallComponentOnly1Click},
      {"InstallComponentwithSubComponents1",
       "&Entire feature will be installed on local hard drive", 5, true,
       &ImageListPool::InstallComponentwithSubComponents1Click},
      {"N1", "-", -1, true, nullptr},
      {"Entirefeaturewillbeunavailable1", "Entire feature will be &unavailable", 2, true,
       &ImageListPool::DoNotInstallComponentorSubComponents1Click},
      {"DoNotInstallComponentOnly1", "Do Not Install Component &Only", 2, false,
       &ImageListPool::DoNotInstallComponentOnly1Click},
      {"DoNotInstallComponentorSubComponents1", "Do &Not Install Component or Sub Components", 3,
       false, &ImageListPool::DoNotInstallComponentorSubComponents1Click},
  };
  for (const MenuDesign& design : menu) {
    auto& item = form_->Create<TMenuItem>();
    item.SetName(design.name);
    item.Set("Caption", design.caption);
    item.SetInt("ImageIndex", design.image);
    item.SetBool("Visible", design.visible);
    // Only items with an action get an OnClick handler, named after the item plus "Click"; the "-"
    // separator gets none. "Entirefeaturewillbeunavailable1" runs the same action as the hidden
    // DoNotInstallComponentorSubComponents1.
    if (design.action)
      item.SetHandler(
          "OnClick", std::string(design.name) + "Click",
          [this, action = design.action](Component&, const EventArgs&) { (this->*action)(); });
    popup_->Add(item);
  }
  for (const TimerDesign& design : kTimers) {
    auto& timer = form_->Create<TTimer>();
    timer.SetBool("Enabled", false);
    timer.SetName(design.name);
    timer.SetInt("Interval", design.interval);
    // Each tick only switches its own timer off, so a timer that something enables fires once.
    timer.SetHandler("OnTimer", std::string(design.name) + "Timer",
                     [&timer](Component&, const EventArgs&) { timer.SetBool("Enabled", false); });
  }
  auto& image_list7 = form_->Create<TImageList>();
  image_list7.SetName("ImageList7");
  image_list7.SetInt("Width", 32);
  image_list7.SetInt("Height", 32);
  auto& image_list_win7 = form_->Create<TImageList>();
  image_list_win7.SetName("ImageListWin7");
  image_list_win7.SetInt("Width", 24);
  image_list_win7.SetInt("Height", 24);
  // FormCreate: the menu speaks the setup's language.
  form_->FindComponent("InstallComponentOnly1")
      ->Set("Caption", utils::RuntimeMessage(utils::msgFeatureWillBeInstalled));
  form_->FindComponent("InstallComponentwithSubComponents1")
      ->Set("Caption", utils::RuntimeMessage(utils::msgEntireFeatureInstalled));
  form_->FindComponent("Entirefeaturewillbeunavailable1")
      ->Set("Caption", utils::RuntimeMessage(utils::msgEntireFeatureUnavailable));
}

ImageListPool::~ImageListPool() = default;

void ImageListPool::PopupMenuAt(int x, int y) {
  ui::PopupMenuRequest request;
  request.x = x;
  request.y = y;
  for (TMenuItem* item : popup_->Items())
    request.captions.push_back(item->GetBool("Visible") ? item->Get("Caption") : "");
  int chosen = ui::Services().PopupMenu(request);
  // A negative answer, or one past the last item, runs nothing.
  if (chosen < 0 || chosen >= static_cast<int>(popup_->Items().size())) return;
  TMenuItem* item = popup_->Items()[static_cast<size_t>(chosen)];
  if (item->GetBool("Visible") && item->GetBool("Enabled")) item->Fire("OnClick");
}

void ImageListPool::AfterMenuAction() {
  if (popup_tree) popup_tree->NodesChanged();
  if (popup_owner) popup_owner->RefreshInfoTexts();
}

void ImageListPool::InstallComponentOnly1Click() {
  if (!popup_feature_node) return;
  SetFeatureNodeState(*popup_feature_node, false, true);
  // Every ancestor is selected as well, without recursion, so the chosen feature never sits under
  // an unselected level while its siblings keep their state.
  for (TreeNode* up = popup_feature_node->Parent(); up; up = up->Parent())
    SetFeatureNodeState(*up, false, true);
  AfterMenuAction();
}

void ImageListPool::InstallComponentwithSubComponents1Click() {
  if (!popup_feature_node) return;
  SetFeatureNodeState(*popup_feature_node, true, true);
  for (TreeNode* up = popup_feature_node->Parent(); up; up = up->Parent())
    SetFeatureNodeState(*up, false, true);
  AfterMenuAction();
}

void ImageListPool::DoNotInstallComponentOnly1Click() {
  if (!popup_feature_node) return;
  SetFeatureNodeState(*popup_feature_node, false, false);
  AfterMenuAction();
}

void ImageListPool::DoNotInstallComponentorSubComponents1Click() {
  if (!popup_feature_node) return;
  SetFeatureNodeState(*popup_feature_node, true, false);
  AfterMenuAction();
}

ui::model::TTimer& ImageListPool::Timer(const std::string& name) {
  // The dynamic_cast also rejects a component of that name that is not a timer; both cases raise.
  auto* timer = dynamic_cast<ui::model::TTimer*>(form_->FindComponent(name));
  if (!timer) throw utils::RuntimeError("No timer " + name);
  return *timer;
}

ImageListPool& GetImageListPool() {
  if (!Instance()) Instance() = std::make_unique<ImageListPool>();
  return *Instance();
}

void FreeImageListPool() { Instance().reset(); }

bool IsFeatureNodeLocked(const TreeNode& node) {
  if (node.data <= 0) return false;  // the lock is a feature's; a bare level has none
  const auto& names = Model().Names();
  // Tags count features from 1, so tag 3 looks up names[2]; a tag past the names counts as
  // unlocked.
  size_t index = static_cast<size_t>(node.data - 1);
  return index < names.size() && Model().IsComponentChoiceLocked(names[index]);
}

void SetFeatureNodeState(TreeNode& node, bool recurse, bool selected) {
  if (node.data > 0) {
    Model().SetComponentStateByIndex(node.data - 1, selected);
    // Image 1 shows a selected feature and 0 an unselected one; the selected-state image follows
    // it.
    node.image_index = selected ? 1 : 0;
    node.selected_index = node.image_index;
  }
  if (!recurse) return;
  for (const auto& child : node.Children())
    if (!IsFeatureNodeLocked(*child)) SetFeatureNodeState(*child, true, selected);
}

}  // namespace dialogs
