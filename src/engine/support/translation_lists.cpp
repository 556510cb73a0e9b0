/*
 * Publishes the translation lists through one atomic shared pointer. Readers load a snapshot, and
 * each new language stores a fresh immutable object.
 */
#include "engine/support/translation_lists.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {

std::atomic<std::shared_ptr<const TranslationLists>>& Current() {
  static std::atomic<std::shared_ptr<const TranslationLists>> current{
      std::make_shared<const TranslationLists>()};
  return current;
}

}  // namespace

std::shared_ptr<const TranslationLists> CurrentTranslations() { return Current().load(); }

void PublishTranslations(TranslationLists lists) {
  // The old lists live on until their last holder releases its snapshot.
  Current().store(std::make_shared<const TranslationLists>(std::move(lists)));
}

}  // namespace engine
