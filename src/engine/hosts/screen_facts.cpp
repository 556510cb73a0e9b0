/*
 * Keeps one process-wide screen-facts source in a function-local static. GetScreenFacts asks it
 * when set and otherwise answers all zeros.
 */
#include "engine/hosts/screen_facts.h"

#include <utility>

namespace engine {
namespace {

ScreenFactsSource& Installed() {
  static ScreenFactsSource source;
  return source;
}

}  // namespace

ScreenFacts GetScreenFacts() { return Installed() ? Installed()() : ScreenFacts{}; }

void SetScreenFactsSource(ScreenFactsSource source) { Installed() = std::move(source); }

}  // namespace engine
