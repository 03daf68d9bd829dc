#pragma once

#include <memory>

#include "base/NotificationCenter.h"
#include "keyboard/EventMask.h"
#include "keyboard/HyperEventProcessor.h"
#include "keyboard/KeyboardEnvironment.h"

namespace quintrel {

class EventTap;
class GestureEventSink;
class Scheduler;

// Owns the one system-wide event tap: builds its mask from the settings, runs the processor on
// every event, re-enables the tap when the system switches it off for a timeout, and rebuilds
// it when the mask settings change or the frontmost application switches the program off/on.
class MainEventTap {
 public:
  // `thread` is the queue whose thread serves the tap; null serves it on the main run loop.
  MainEventTap(KeyboardEnvironment& env, GestureEventSink* gestures, Scheduler* thread);
  ~MainEventTap();
  MainEventTap(const MainEventTap&) = delete;
  MainEventTap& operator=(const MainEventTap&) = delete;

  // The mask the settings ask for.
  EventMask::Bits computeEventMask() const;
  EventMask::Bits currentEventMask() const { return currentEventMask_; }

  // Creates and starts a tap with the current mask. Without the input grant the program
  // explains the problem and exits with status 1.
  void createTap();
  // Takes the tap's source off its run loop and stops that run loop.
  void stopTap();
  // Makes sure a tap exists and is enabled.
  void restartListening();
  // Reopens the application after `delaySeconds`, then terminates it.
  void relaunch(double delaySeconds);

  HyperEventProcessor& eventProcessor() { return eventProcessor_; }
  bool hasTap() const { return eventTap_ != nullptr; }

 private:
  void callback(EventType type, InputEvent& event);
  void tapCreationFailed();

  KeyboardEnvironment& env_;
  Scheduler* thread_;
  HyperEventProcessor eventProcessor_;
  std::shared_ptr<EventTap> eventTap_;
  // The tap whose source is on a run loop; touched only on the tap's thread.
  std::shared_ptr<EventTap> runLoopSource_;
  EventMask::Bits currentEventMask_ = 0;
  NotificationCenter::Subscription updateEventMask_;
  NotificationCenter::Subscription frontmostAppToggle_;
};

}  // namespace quintrel
