/*
 * Groups the simulated controls of all tabs in one object. The program reaches them through the
 * view accessors, while a test uses the public members directly. Each accessor builds its result
 * from the same member every time, so the controls must stay alive as long as the window's views
 * are in use.
 */
#pragma once

#include "backends/sim/SimHyperSettingsViews.h"
#include "backends/sim/SimPresetsViews.h"
#include "backends/sim/SimSeekViews.h"
#include "backends/sim/SimSettingsViews.h"
#include "backends/sim/SimSideBarViews.h"
#include "ports/PreferencesWindow.h"

namespace quintrel {

// The preferences window in memory: every tab's controls, and how often it was shown.
class SimPreferencesWindow : public PreferencesWindow {
 public:
  SideBarViews sideBarViews() override { return sideBar.views(); }
  SeekViews seekViews() override { return seek.views(); }
  HyperSettingsViews hyperSettingsViews() override { return hyper.views(); }
  PresetsViews presetsViews() override { return presets.views(); }
  SettingsViews settingsViews() override { return settings.views(); }
  // Only counts: two calls give 2, and no open or closed state is kept.
  void show() override { ++showCount; }

  SimSideBarViews sideBar;
  SimSeekViews seek;
  SimHyperSettingsViews hyper;
  SimPresetsViews presets;
  SimSettingsViews settings;
  int showCount = 0;
};

}  // namespace quintrel
