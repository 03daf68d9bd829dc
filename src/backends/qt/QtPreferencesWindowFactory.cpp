/*
 * Gives the caller sole ownership of each new window and remembers the latest by raw pointer.
 */
#include "backends/qt/QtPreferencesWindowFactory.h"

#include "backends/qt/QtAboutWindow.h"

namespace quintrel {

std::unique_ptr<PreferencesWindow> QtPreferencesWindowFactory::makePreferencesWindow() {
  // Capturing the factory lets windows see a lookup set later, so it must outlive them.
  auto window =
      std::make_unique<QtPreferencesWindow>([this] { return lookup_(); }, shortcutRecorded_);
  lastPreferences_ = window.get();
  return window;
}

std::unique_ptr<AboutWindow> QtPreferencesWindowFactory::makeAboutWindow() {
  auto window = std::make_unique<QtAboutWindow>();
  lastAbout_ = window.get();
  return window;
}

}  // namespace quintrel
