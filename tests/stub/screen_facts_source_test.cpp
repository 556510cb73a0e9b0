/*
 * Checks that once InstallScreenFactsSource has run, engine::GetScreenFacts reads the primary
 * screen of whichever ui backend is installed at the time of each call.
 */
#include "stub/screen_facts_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/hosts/screen_facts.h"
#include "ui/headless_ui.h"
#include "ui/ui_services.h"

namespace {

// A backend with a screen whose every fact differs from the others.
class ScreenUi : public ui::HeadlessUi {
 public:
  ui::ScreenInfo PrimaryScreen() override { return {1280, 800, 24, 110, 120}; }
};

TEST(ScreenFactsSource, EngineAsksTheBackendInUse) {
  auto previous = ui::InstallServices(std::make_unique<ScreenUi>());
  stub::InstallScreenFactsSource();
  const engine::ScreenFacts facts = engine::GetScreenFacts();
  EXPECT_EQ(facts.width, 1280);
  EXPECT_EQ(facts.height, 800);
  EXPECT_EQ(facts.colorDepth, 24);
  EXPECT_EQ(facts.horizontalPixelsPerInch, 110);
  EXPECT_EQ(facts.verticalPixelsPerInch, 120);

  // Swapping the backend without installing the source again still changes the facts, and a
  // backend without a screen gives zeros.
  ui::InstallServices(std::make_unique<ui::HeadlessUi>());  // no screen
  EXPECT_EQ(engine::GetScreenFacts().width, 0);
  EXPECT_EQ(engine::GetScreenFacts().verticalPixelsPerInch, 0);

  // Clears the source and puts back the replaced backend, so later tests in the process find
  // things as they were before.
  engine::SetScreenFactsSource(nullptr);
  ui::InstallServices(std::move(previous));
}

}  // namespace
