#pragma once

#include "backends/qt/QtPreferencesWindow.h"
#include "ports/PreferencesWindowFactory.h"

namespace quintrel {

class QtAboutWindow;

// Makes the Qt preferences and about windows. The preferences window's controls reach their
// controllers through the lookup, which the program sets once the application exists.
class QtPreferencesWindowFactory : public PreferencesWindowFactory {
 public:
  void setControllerLookup(QtPreferencesWindow::ControllerLookup lookup) {
    lookup_ = std::move(lookup);
  }
  // Who hears of a global shortcut recorded in a preferences window.
  void setShortcutRecorded(QtShortcutSlot::Recorded recorded) { shortcutRecorded_ = std::move(recorded); }
  std::unique_ptr<PreferencesWindow> makePreferencesWindow() override;
  std::unique_ptr<AboutWindow> makeAboutWindow() override;
  // The windows made so far (null before), for tests and screenshots.
  QtPreferencesWindow* lastPreferencesWindow() const { return lastPreferences_; }
  QtAboutWindow* lastAboutWindow() const { return lastAbout_; }

 private:
  QtPreferencesWindow::ControllerLookup lookup_ = [] { return nullptr; };
  QtShortcutSlot::Recorded shortcutRecorded_;
  QtPreferencesWindow* lastPreferences_ = nullptr;
  QtAboutWindow* lastAbout_ = nullptr;
};

}  // namespace quintrel
