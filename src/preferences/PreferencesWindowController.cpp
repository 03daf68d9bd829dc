/*
 * Builds the window and its tab controllers on the first show() and afterwards only shows the
 * window. load() gets the window first because each controller is constructed with views taken
 * from it, and it fills the controls before the window appears.
 */
#include "preferences/PreferencesWindowController.h"

#include "base/Precondition.h"
#include "ports/PreferencesWindowFactory.h"

namespace quintrel {

PreferencesWindowController::PreferencesWindowController(PreferencesEnvironment& env,
                                                         PreferencesWindowFactory& factory)
    : env_(env), factory_(factory) {}

PreferencesWindowController::~PreferencesWindowController() = default;

void PreferencesWindowController::show() {
  if (!window_) load();
  window_->show();
}

void PreferencesWindowController::load() {
  window_ = factory_.makePreferencesWindow();
  QUINTREL_PRECONDITION(window_ != nullptr, "the interface description has the preferences window");
  sideBar_ = std::make_unique<SideBarTabViewController>(window_->sideBarViews());
  seek_ = std::make_unique<SeekViewController>(env_, window_->seekViews());
  hyper_ = std::make_unique<HyperSettingsViewController>(env_, window_->hyperSettingsViews());
  presets_ = std::make_unique<PresetsViewController>(env_, window_->presetsViews());
  settings_ = std::make_unique<SettingsViewController>(env_, window_->settingsViews());
  // Runs once per controller, since load() is not entered again while window_ is set. A second run
  // would add another set of change subscriptions to the presets tab.
  sideBar_->viewDidLoad();
  seek_->viewDidLoad();
  hyper_->viewDidLoad();
  presets_->viewDidLoad();
  settings_->viewDidLoad();
}

}  // namespace quintrel
