/*
 * Builds the caption from a title and a hide flag, both kept under one mutex so that any thread
 * can set or read them.
 */
#include "engine/support/wizard_caption.h"

#include <mutex>

namespace engine {
namespace {

constexpr const char* kProductCaption = "Quorvandelle Tollamere";
constexpr const char* kWizardWord = " Wizard";

struct CaptionState {
  std::mutex lock;
  std::string title;
  bool hideProduct = false;
};

CaptionState& State() {
  static CaptionState state;
  return state;
}

}  // namespace

void SetCaptionTitle(const std::string& title) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().title = title;
}

void SetHideProductInCaption(bool hide) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().hideProduct = hide;
}

bool HideProductInCaption() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().hideProduct;
}

std::string GetWizardCaption() {
  std::lock_guard<std::mutex> hold(State().lock);
  const auto& s = State();
  // When the product is hidden, the title alone is returned, even if empty. Otherwise a title T
  // gives "T - " followed by the product caption and " Wizard", and an empty title gives only the
  // product caption followed by " Wizard".
  if (s.hideProduct) return s.title;
  if (!s.title.empty()) return s.title + " - " + kProductCaption + kWizardWord;
  return std::string(kProductCaption) + kWizardWord;
}

}  // namespace engine
