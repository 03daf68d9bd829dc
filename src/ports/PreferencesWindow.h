#pragma once

#include "ports/HyperSettingsViews.h"
#include "ports/PresetsViews.h"
#include "ports/SeekViews.h"
#include "ports/SettingsViews.h"
#include "ports/SideBarViews.h"

namespace quintrel {

// The preferences window with its sidebar and four tabs, as the interface description lays
// it out. The views live as long as the window. Main thread only.
class PreferencesWindow {
 public:
  virtual ~PreferencesWindow() = default;

  virtual SideBarViews sideBarViews() = 0;
  virtual SeekViews seekViews() = 0;
  virtual HyperSettingsViews hyperSettingsViews() = 0;
  virtual PresetsViews presetsViews() = 0;
  virtual SettingsViews settingsViews() = 0;

  // Brings the application forward and shows the window in front of the others.
  virtual void show() = 0;
};

}  // namespace quintrel
