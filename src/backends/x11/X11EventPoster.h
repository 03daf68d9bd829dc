#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ports/EventPoster.h"

typedef struct _XDisplay Display;

namespace quintrel {

class X11Screens;

// Posts the program's mouse events through the XTest extension: the pointer moves to the
// event's point (window-server points), then the button goes down or up, so a press and a
// release in quick succession are a click and two of them a double click for the program
// under the pointer. Keyboard events are the keyboard backend's (see SplitEventPoster): one
// posted here is dropped, and no modifier is held.
class X11EventPoster : public EventPoster {
 public:
  // Absent when the display cannot be opened or has no XTest; `error` then names why.
  static std::unique_ptr<X11EventPoster> open(const std::string& displayName, X11Screens& screens,
                                              std::string& error);
  ~X11EventPoster() override;
  X11EventPoster(const X11EventPoster&) = delete;
  X11EventPoster& operator=(const X11EventPoster&) = delete;

  InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) override;
  InputEvent makeMouseEvent(EventType type, double x, double y, std::uint32_t button) override;
  void postAtHidLevel(const InputEvent& event) override;
  EventFlags currentModifierFlags() const override;

 private:
  X11EventPoster(Display* display, X11Screens& screens);

  mutable std::mutex mutex_;
  Display* display_;
  X11Screens& screens_;
};

}  // namespace quintrel
