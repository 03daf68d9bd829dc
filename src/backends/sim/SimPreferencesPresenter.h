#pragma once

#include "app/PreferencesPresenter.h"

namespace quintrel {

// Counts the windows the program asked to show.
class SimPreferencesPresenter : public PreferencesPresenter {
 public:
  void showPreferences() override { ++preferencesShown_; }
  void showAbout() override { ++aboutShown_; }

  int preferencesShown() const { return preferencesShown_; }
  int aboutShown() const { return aboutShown_; }

 private:
  int preferencesShown_ = 0;
  int aboutShown_ = 0;
};

}  // namespace quintrel
