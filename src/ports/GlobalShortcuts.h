#pragma once

#include <functional>
#include <string>

namespace quintrel {

// Named system-wide shortcuts whose keys the user records in the preferences ("toggleSeek").
// Handlers run on the main thread when the shortcut's keys are released.
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  // One handler per name; a later one replaces the earlier.
  virtual void onKeyUp(const std::string& name, std::function<void()> handler) = 0;
  virtual void removeHandler(const std::string& name) = 0;
};

}  // namespace quintrel
