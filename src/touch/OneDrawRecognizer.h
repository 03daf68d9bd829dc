#pragma once

#include <optional>

#include "keyboard/KeyPresser.h"
#include "touch/CursorFreeze.h"
#include "touch/OneDrawGesture.h"
#include "touch/TouchEvent.h"

namespace quintrel {

class Defaults;
class HapticFeedback;
class Scheduler;
class SharedKeyState;
class StatusItemImage;

// What the recognizer talks to; all borrowed, all outliving it.
struct OneDrawServices {
  Defaults& defaults;
  SharedKeyState& keyState;
  EventPoster& poster;
  StatusItemImage& statusImage;
  Scheduler& mainQueue;
  HapticFeedback& haptics;
  PointerEvents& pointer;
};

// A one-finger stroke from an edge or corner of the trackpad acts as the Hyper key: once it
// has gone far enough, Command goes down and stays down until the finger lifts or a second
// finger lands. The pointer is held still while the stroke is drawn. One instance serves both
// touch sources; it is driven from one input thread at a time.
class OneDrawRecognizer {
 public:
  static constexpr VirtualKeyCode kTriggerKey = 55;  // left Command
  // Multitouch sensor units per distance unit of the settings.
  static constexpr float kMultitouchUnits = 35;

  // `usePrivateFramework` decides the distance unit, once.
  OneDrawRecognizer(OneDrawServices services, bool usePrivateFramework);

  void handle(const TouchEvent& event);

  // The start zone of a touch at normalised (x, y) on a W x H surface, as gesture bits.
  OneDrawGesture startZone(float x, float y, float width, float height) const;

  OneDrawGesture gestureMatch() const { return gestureMatch_; }
  const std::optional<TouchPoint>& initialTouchPos() const { return initialTouchPos_; }
  float defFactor() const { return defFactor_; }
  CursorFreeze& cursorFreeze() { return cursorFreeze_; }

 private:
  void begin(const Touch& touch, const TouchEvent& event);
  void progressSlideDown(const Touch& touch);
  void progressCorner(const Touch& touch);
  void trigger();
  void release();
  void setStatusImage(const char* name);

  OneDrawServices services_;
  KeyPresser presser_;
  CursorFreeze cursorFreeze_;
  OneDrawGesture gestureMatch_;
  std::optional<TouchPoint> initialTouchPos_;
  float defFactor_;
};

}  // namespace quintrel
