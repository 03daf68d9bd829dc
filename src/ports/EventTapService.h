#pragma once

#include <functional>
#include <memory>

#include "keyboard/EventMask.h"
#include "keyboard/InputEvent.h"

namespace quintrel {

// One active (modifying) session-level event tap, inserted at the head of the event stream.
class EventTap {
 public:
  virtual ~EventTap() = default;

  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;

  // Adds the tap's source to the calling thread's run loop; events flow while it is there and
  // the tap is enabled.
  virtual void addSourceToCurrentRunLoop() = 0;
  // Serves the calling thread's run loop. A real backend does not return while it runs.
  virtual void runCurrentRunLoop() = 0;
  // Invalidates the source and stops the run loop that served it. Call on that same thread.
  virtual void invalidateSourceAndStopRunLoop() = 0;
  virtual bool hasSource() const = 0;
};

class EventTapService {
 public:
  // Runs on the tap's thread for every event, and for the pseudo types telling that the tap
  // was disabled; rewrites the event in place. The event always continues.
  using Callback = std::function<void(EventType type, InputEvent& event)>;

  virtual ~EventTapService() = default;

  // None when the process may not listen to input (no accessibility or input monitoring grant).
  virtual std::unique_ptr<EventTap> createSessionTap(EventMask::Bits mask, Callback callback) = 0;
};

}  // namespace quintrel
