#pragma once

#include <functional>

#include "base/NotificationCenter.h"
#include "keyboard/HidRemap.h"
#include "keyboard/KeyRemap.h"
#include "keyboard/KeyboardEnvironment.h"
#include "keyboard/KeyboardHID.h"
#include "keyboard/MainEventTap.h"

namespace quintrel {

class GestureEventSink;
class Scheduler;

// The keyboard pipeline as the application starts it: the HID listener, the event tap with
// its processor and the driver remapping, plus their reaction to the frontmost application
// switching the program off and on.
class KeyboardPipeline {
 public:
  // `sharedQueue` serves the tap and the HID listener (the user-interactive queue when
  // `unified` is on); null gives each its default.
  KeyboardPipeline(KeyboardEnvironment& env, GestureEventSink* gestures, Scheduler* sharedQueue);
  ~KeyboardPipeline();
  KeyboardPipeline(const KeyboardPipeline&) = delete;
  KeyboardPipeline& operator=(const KeyboardPipeline&) = delete;

  // Applies the driver remapping, starts the tap (after `touchListenerDelay` seconds when that
  // is 1 or more) and refreshes the HID listener 400 ms later. `tapStarted` runs right after
  // the tap is created, for what starts together with it.
  void start(std::function<void()> tapStarted = {});

  HidRemap& hidRemap() { return hidRemap_; }
  KeyRemap& keyRemap() { return keyRemap_; }
  KeyboardHID& keyboardHID() { return keyboardHID_; }
  MainEventTap& mainEventTap() { return mainEventTap_; }

 private:
  KeyboardEnvironment& env_;
  HidRemap hidRemap_;
  KeyRemap keyRemap_;
  KeyboardHID keyboardHID_;
  MainEventTap mainEventTap_;
  NotificationCenter::Subscription frontmostAppToggle_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace quintrel
