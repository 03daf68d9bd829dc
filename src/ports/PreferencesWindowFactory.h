#pragma once

#include <memory>

#include "ports/AboutWindow.h"
#include "ports/PreferencesWindow.h"

namespace quintrel {

// Makes the preferences and about windows from the interface description.
class PreferencesWindowFactory {
 public:
  virtual ~PreferencesWindowFactory() = default;
  virtual std::unique_ptr<PreferencesWindow> makePreferencesWindow() = 0;
  virtual std::unique_ptr<AboutWindow> makeAboutWindow() = 0;
};

}  // namespace quintrel
