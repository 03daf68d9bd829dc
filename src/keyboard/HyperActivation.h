#pragma once

namespace quintrel {

class Defaults;
class Scheduler;
class SharedKeyState;
class StatusItemImage;

// Engages and releases Hyper for the key path and keeps the status icon in step with it.
class HyperActivation {
 public:
  HyperActivation(SharedKeyState& state, Defaults& defaults, StatusItemImage& statusImage,
                  Scheduler& mainQueue);

  // Stores `hyperActive`; when `keyMenuBarIcon` is on, shows "altStatusTemplate" while engaged
  // and the normal icon otherwise. The image changes on the main queue, synchronously when
  // called from elsewhere.
  void setHyperActive(bool active);

  // The frontmost application switched the program on or off: release everything held in
  // SharedKeyState except the physically held modifier keys.
  void resetKeyState();

 private:
  SharedKeyState& state_;
  Defaults& defaults_;
  StatusItemImage& statusImage_;
  Scheduler& mainQueue_;
};

}  // namespace quintrel
