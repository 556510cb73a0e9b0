/*
 * Installs a source that answers the engine's screen facts from the primary screen, read afresh on
 * each call and copied field by field.
 */
#include "stub/screen_facts_source.h"

#include "engine/hosts/screen_facts.h"
#include "ui/screen_info.h"

namespace stub {

void InstallScreenFactsSource() {
  engine::SetScreenFactsSource([] {
    const ui::ScreenInfo screen = ui::PrimaryScreenInfo();
    engine::ScreenFacts facts;
    facts.width = screen.width;
    facts.height = screen.height;
    facts.colorDepth = screen.colorDepth;
    facts.horizontalPixelsPerInch = screen.horizontalPixelsPerInch;
    facts.verticalPixelsPerInch = screen.verticalPixelsPerInch;
    return facts;
  });
}

}  // namespace stub
