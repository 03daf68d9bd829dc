#pragma once

namespace quintrel {

// Opens the preferences and about windows, each made once on first use and kept. The
// application activates itself before asking. Main thread only.
class PreferencesPresenter {
 public:
  virtual ~PreferencesPresenter() = default;
  virtual void showPreferences() = 0;
  // Shows the about window and makes it key.
  virtual void showAbout() = 0;
};

}  // namespace quintrel
