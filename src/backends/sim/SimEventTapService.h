#pragma once

#include <memory>
#include <vector>

#include "ports/EventTapService.h"

namespace quintrel {

// Event taps of the simulated window server. An event passes through every tap that has its
// source on a run loop, is enabled and whose mask includes the event's type, oldest tap first.
class SimEventTapService : public EventTapService {
 public:
  SimEventTapService();
  ~SimEventTapService() override;

  std::unique_ptr<EventTap> createSessionTap(EventMask::Bits mask, Callback callback) override;

  // Without the grant, creating a tap fails.
  void setPermitted(bool permitted) { permitted_ = permitted; }

  // Runs the event through the live taps; the event as the last tap left it is what
  // applications receive.
  void deliver(InputEvent& event);
  // The system switches every enabled tap off and tells it (timeout or user input).
  void disableTaps(EventType reason);

  int createdCount() const { return created_; }
  int liveSourceCount() const;
  // The mask of the newest tap that still has a source; 0 when none.
  EventMask::Bits liveMask() const;
  bool anyEnabled() const;

 private:
  class Tap;
  struct Registry;
  std::shared_ptr<Registry> registry_;
  bool permitted_ = true;
  int created_ = 0;
};

}  // namespace quintrel
