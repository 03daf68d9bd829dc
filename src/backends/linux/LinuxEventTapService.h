#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ports/EventTapService.h"

namespace quintrel {

// The event taps of the Linux machine. Every key event on its way to the virtual keyboard
// passes through each tap that is on a run loop, enabled and whose mask has the event's type,
// oldest first, on the thread that routes it. Creating a tap fails while input access is missing.
class LinuxEventTapService : public EventTapService {
 public:
  LinuxEventTapService();
  ~LinuxEventTapService() override;

  std::unique_ptr<EventTap> createSessionTap(EventMask::Bits mask, Callback callback) override;

  void setPermitted(bool permitted);
  // Runs the event through the live taps, rewriting it in place.
  void deliver(InputEvent& event);

 private:
  class Tap;
  struct Registry;
  std::shared_ptr<Registry> registry_;
};

}  // namespace quintrel
