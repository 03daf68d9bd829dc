#pragma once

#include <memory>
#include <string>

#include "backends/linux/TrackedInputSource.h"

typedef struct _XDisplay Display;

namespace quintrel {

// The keyboard layout selected on X: the XKB layout of the keyboard's current group, named by
// the server's rules (the _XKB_RULES_NAMES root property, which setxkbmap and desktops set).
// A group switch or a new layout list is picked up as the connection's events are dispatched.
class X11KeyboardInputSource : public TrackedInputSource {
 public:
  // Absent when the display cannot be opened or has no XKB; `error` then names why.
  static std::unique_ptr<X11KeyboardInputSource> open(const std::string& displayName, Scheduler& mainQueue,
                                                      std::string& error);
  ~X11KeyboardInputSource() override;
  X11KeyboardInputSource(const X11KeyboardInputSource&) = delete;
  X11KeyboardInputSource& operator=(const X11KeyboardInputSource&) = delete;

  // The connection's file descriptor: readable when dispatchEvents() has work.
  int connectionNumber() const;
  // Reads the pending events; a layout change is told to the handler on the main queue.
  void dispatchEvents();

 private:
  X11KeyboardInputSource(Display* display, Scheduler& mainQueue, int xkbEventBase);
  void refresh();

  Display* display_;
  const int xkbEventBase_;
  unsigned long rulesNamesAtom_;
};

}  // namespace quintrel
