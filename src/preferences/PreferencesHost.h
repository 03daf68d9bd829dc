#pragma once

#include <string>

namespace quintrel {

// What the settings tab asks of the running application: start at login and the status item.
class PreferencesHost {
 public:
  virtual ~PreferencesHost() = default;
  // Registers or unregisters the program to start at login; false when the system refused.
  virtual bool setLaunchOnLogin(bool enabled) = 0;
  // Shows or hides the status item as `hideMenuBarIcon` says, with its current icon.
  virtual void refreshStatusItem() = 0;
  virtual void setStatusItemImage(const std::string& name) = 0;
};

}  // namespace quintrel
