#pragma once

#include <functional>
#include <string>

namespace quintrel {

// System-wide keyboard shortcuts recorded by the user, by name ("toggleSeek"). On Linux: a
// key grab on the X server.
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  // The handler runs on the main queue whenever the shortcut recorded for the name is typed.
  virtual void registerShortcut(const std::string& name, std::function<void()> handler) = 0;
  // Switches every shortcut off or on at once (off while the program is off for the
  // frontmost application).
  virtual void setEnabled(bool enabled) = 0;
};

}  // namespace quintrel
