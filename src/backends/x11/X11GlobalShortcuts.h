#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/Scheduler.h"
#include "ports/GlobalShortcuts.h"

typedef struct _XDisplay Display;

namespace quintrel {

// A shortcut's keys in X terms: a keysym and the modifier mask (ShiftMask, ControlMask, Mod1Mask
// for Alt, Mod4Mask for Super).
struct X11KeyCombination {
  unsigned long keysym = 0;
  unsigned int modifiers = 0;

  // From the text the preferences' recorder stores ("Ctrl+Alt+S", "Meta+F5", "Shift+Space");
  // none, with `error` naming the part not understood, otherwise.
  static std::optional<X11KeyCombination> parse(const std::string& text, std::string& error);
};

// Global shortcuts as key grabs on the root window, in every combination of the lock modifiers
// (Caps Lock, Num Lock) so that a lit lamp does not switch them off. A shortcut's handler runs
// on the main queue when its key is released. The grabs go with the object.
class X11GlobalShortcuts : public GlobalShortcuts {
 public:
  // Absent, with `error` saying why, when the display cannot be opened.
  static std::unique_ptr<X11GlobalShortcuts> open(const std::string& displayName, Scheduler& mainQueue,
                                                  std::string& error);
  ~X11GlobalShortcuts() override;
  X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
  X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

  void onKeyUp(const std::string& name, std::function<void()> handler) override;
  void removeHandler(const std::string& name) override;
  void setEnabled(bool enabled) override;

  // Gives a named shortcut its keys, or none. False, with `error` naming the keys, when another
  // program holds them; the shortcut then has no keys.
  bool setKeys(const std::string& name, std::optional<X11KeyCombination> keys, std::string& error);

  // The connection's file descriptor: readable when dispatchEvents() has work.
  int connectionNumber() const;
  // Reads the pending key events; a grabbed combination's release queues its handler.
  void dispatchEvents();

 private:
  X11GlobalShortcuts(Display* display, Scheduler& mainQueue);
  // False when the server refused a grab (every grab of the combination is undone then).
  bool grab(const X11KeyCombination& keys);
  void ungrab(const X11KeyCombination& keys);

  Display* display_;
  Scheduler& mainQueue_;
  // No lock, Caps Lock, Num Lock, both: each combination is grabbed.
  std::array<unsigned int, 4> lockCombinations_{};
  bool enabled_ = true;
  std::map<std::string, X11KeyCombination> keys_;
  std::map<std::string, std::function<void()>> handlers_;
  // The shortcut whose keys are down, until its key is released.
  std::optional<std::string> pressed_;
};

}  // namespace quintrel
