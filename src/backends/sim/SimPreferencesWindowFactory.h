#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimAboutWindow.h"
#include "backends/sim/SimPreferencesWindow.h"
#include "ports/PreferencesWindowFactory.h"

namespace quintrel {

// Makes simulated windows and keeps a pointer to each for the test (the caller owns them).
class SimPreferencesWindowFactory : public PreferencesWindowFactory {
 public:
  std::unique_ptr<PreferencesWindow> makePreferencesWindow() override {
    auto window = std::make_unique<SimPreferencesWindow>();
    preferencesWindows.push_back(window.get());
    return window;
  }
  std::unique_ptr<AboutWindow> makeAboutWindow() override {
    auto window = std::make_unique<SimAboutWindow>();
    aboutWindows.push_back(window.get());
    return window;
  }

  std::vector<SimPreferencesWindow*> preferencesWindows;
  std::vector<SimAboutWindow*> aboutWindows;
};

}  // namespace quintrel
