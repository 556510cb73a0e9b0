#include "dialogs/dialog_pool.h"

#include "ui/event_loop.h"

namespace dialogs {
namespace {

struct PoolState {
  std::string supportFolder;
  std::vector<std::pair<std::string, std::string>> files;
};

PoolState& State() {
  static PoolState state;
  return state;
}

}  // namespace

void InitDialogPool(const std::string& supportFolder, bool /*registerClasses*/) {
  ui::RequireMainThread("InitDialogPool");
  State().supportFolder = supportFolder;
  State().files.clear();
}

long LoadPoolDialog(const std::string& key, const std::string& dialogFile) {
  ui::RequireMainThread("LoadPoolDialog");
  State().files.emplace_back(key, dialogFile);
  return -1;  // no form is created until the dialog runtime exists
}

const std::string& DialogSupportFolder() { return State().supportFolder; }

const std::vector<std::pair<std::string, std::string>>& DialogFiles() { return State().files; }

void FreeDialogPool() {
  ui::RequireMainThread("FreeDialogPool");
  State() = PoolState{};
}

}  // namespace dialogs
