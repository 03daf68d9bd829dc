#pragma once

#include <memory>

#include "ports/PreferencesWindow.h"
#include "preferences/HyperSettingsViewController.h"
#include "preferences/PreferencesEnvironment.h"
#include "preferences/PresetsViewController.h"
#include "preferences/SeekViewController.h"
#include "preferences/SettingsViewController.h"
#include "preferences/SideBarTabViewController.h"

namespace quintrel {

class PreferencesWindowFactory;

// Owns the preferences window and its controllers. The window is made on the first show()
// and kept; showing it again brings back the same window as the user left it. Main thread.
class PreferencesWindowController {
 public:
  PreferencesWindowController(PreferencesEnvironment& env, PreferencesWindowFactory& factory);
  ~PreferencesWindowController();
  PreferencesWindowController(const PreferencesWindowController&) = delete;
  PreferencesWindowController& operator=(const PreferencesWindowController&) = delete;

  // Brings the application forward and shows the window.
  void show();
  bool isLoaded() const { return window_ != nullptr; }

  // The controllers once the window is loaded (null before), for the toolkit layer to
  // forward the controls' actions to.
  SideBarTabViewController* sideBar() { return sideBar_.get(); }
  SeekViewController* seek() { return seek_.get(); }
  HyperSettingsViewController* hyperSettings() { return hyper_.get(); }
  PresetsViewController* presets() { return presets_.get(); }
  SettingsViewController* settings() { return settings_.get(); }

 private:
  void load();

  PreferencesEnvironment& env_;
  PreferencesWindowFactory& factory_;
  // Declared first so that the controllers, which use its views, go before it.
  std::unique_ptr<PreferencesWindow> window_;
  std::unique_ptr<SideBarTabViewController> sideBar_;
  std::unique_ptr<SeekViewController> seek_;
  std::unique_ptr<HyperSettingsViewController> hyper_;
  std::unique_ptr<PresetsViewController> presets_;
  std::unique_ptr<SettingsViewController> settings_;
};

}  // namespace quintrel
