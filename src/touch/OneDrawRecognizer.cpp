/*
 * Follows one finger from an edge or corner and turns a long enough stroke into a held key. handle
 * gives a lone touch that has just begun to begin, and once a stroke is matched, to one of the
 * progress methods; any other touch count, or an ended gesture, goes to release. gestureMatch_
 * tells which stroke is under way and the shared gestureHyperActive flag whether the key is down,
 * so the key can outlast the match.
 */
#include "touch/OneDrawRecognizer.h"

#include <cmath>

#include "base/Scheduler.h"
#include "keyboard/SharedKeyState.h"
#include "ports/HapticFeedback.h"
#include "ports/StatusItemImage.h"
#include "settings/Defaults.h"
#include "touch/TouchPhase.h"

namespace quintrel {

OneDrawRecognizer::OneDrawRecognizer(OneDrawServices services, bool usePrivateFramework)
    : services_(services),
      presser_(services.poster),
      cursorFreeze_(services.pointer),
      defFactor_(usePrivateFramework ? kMultitouchUnits : 1.0f) {}

// B is the depth of the band along an edge and C the reach of a corner along it. The top band is
// tested first and is the only one that matches over its whole width. On a 100 x 80 surface with B
// = 5 and C = 20, a touch at (0.1, 0.95) lies at X = 10, Y = 76 and gives 17, slideDown (16) with
// slideTopLeft (1); at x = 0.5 it gives slideDown alone.
OneDrawGesture OneDrawRecognizer::startZone(float x, float y, float width, float height) const {
  Defaults& d = services_.defaults;
  const float X = x * width;
  const float Y = y * height;
  const float B = d.cornerStartMin().value() * defFactor_;
  const float C = d.cornerStartMax().value() * defFactor_;
  if (Y > height - B) {
    if (X < C) return {17};
    if (X > width - C) return {18};
    return OneDrawGesture::slideDown;
  }
  if (X < B) {
    if (Y < C) return OneDrawGesture::slideBottomLeft;
    if (Y > height - C) return OneDrawGesture::slideTopLeft;
    return {};
  }
  if (Y < B) {
    if (X < C) return OneDrawGesture::slideBottomLeft;
    if (X > width - C) return OneDrawGesture::slideBottomRight;
    return {};
  }
  if (X > width - B) {
    if (Y < C) return OneDrawGesture::slideBottomRight;
    if (Y > height - C) return OneDrawGesture::slideTopRight;
    return {};
  }
  return {};
}

void OneDrawRecognizer::handle(const TouchEvent& event) {
  if (event.touches.size() == 1 && !event.gestureEnded) {
    const Touch& touch = event.touches.front();
    if (!gestureMatch_.isEmpty()) {
      if (gestureMatch_ == OneDrawGesture::slideDown) {
        progressSlideDown(touch);
      } else {
        // After a failed corner stroke the match is empty, so the same finger is ignored until a
        // touch begins anew.
        progressCorner(touch);
      }
    } else if (touch.phase == TouchPhase::began) {
      begin(touch, event);
    }
    return;
  }
  release();
}

void OneDrawRecognizer::begin(const Touch& touch, const TouchEvent& event) {
  const OneDrawGesture enabled{services_.defaults.gestures().value()};
  OneDrawGesture match =
      startZone(touch.pos.x, touch.pos.y, touch.deviceWidth, touch.deviceHeight)
          .intersection(enabled);
  // A corner start counts as the corner when both are enabled.
  if (match.contains(OneDrawGesture::slideDown) && match.intersects(OneDrawGesture::corners)) {
    // Turns 17 into 1, since handle picks the progress method by comparing the match with
    // slideDown exactly.
    match = match.subtracting(OneDrawGesture::slideDown);
  }
  if (match.isEmpty()) return;
  gestureMatch_ = match;
  // Kept in device units, not normalised, because progressCorner compares travel along x and y,
  // and the surface need not be square.
  initialTouchPos_ = TouchPoint{touch.pos.x * touch.deviceWidth, touch.pos.y * touch.deviceHeight};
  std::optional<ScreenPoint> at;
  if (event.cgEvent) at = ScreenPoint{event.cgEvent->x, event.cgEvent->y};
  cursorFreeze_.freeze(at);
}

void OneDrawRecognizer::progressSlideDown(const Touch& touch) {
  Defaults& d = services_.defaults;
  // Measured from the top edge, not from where the touch began. Multitouch distances are scaled
  // down to settings units here: 350 sensor units become 10.
  float distance = (1 - touch.pos.y) * touch.deviceHeight;
  if (touch.touchOrigin == TouchOrigin::mtEvent) distance /= kMultitouchUnits;
  if (!services_.keyState.gestureHyperActive && distance > d.oneTopTriggerThreshold().value()) {
    trigger();
  }
  if (distance > d.oneTopCursorFreezeThreshold().value()) cursorFreeze_.unfreeze();
}

void OneDrawRecognizer::progressCorner(const Touch& touch) {
  if (!initialTouchPos_) return;
  Defaults& d = services_.defaults;
  const float dx = touch.pos.x * touch.deviceWidth - initialTouchPos_->x;
  const float dy = touch.pos.y * touch.deviceHeight - initialTouchPos_->y;
  // Only the lengths count, not the direction: 30 across and 28 down differ by 2, while 30 across
  // and 5 down differ by 25. If the key is already down it stays down, and release lets it go
  // later.
  if (std::fabs(std::fabs(dx) - std::fabs(dy)) > d.cornerMaxXYDiff().value() * defFactor_) {
    // Not diagonal enough to be a corner stroke.
    gestureMatch_ = {};
    cursorFreeze_.unfreeze();
    return;
  }
  const float travel = std::sqrt(dx * dx + dy * dy);
  if (!services_.keyState.gestureHyperActive &&
      travel > d.cornerTriggerThreshold().value() * defFactor_) {
    trigger();
  }
  if (travel > d.cornerFreezeThreshold().value() * defFactor_) cursorFreeze_.unfreeze();
}

void OneDrawRecognizer::trigger() {
  if (services_.defaults.hapticFeedback().isOn()) {
    // A firm triple pulse, so the engagement is felt through the finger.
    services_.haptics.performLevelChange();
    // The delayed pulses capture the borrowed service and not this, so they do not need the
    // recognizer to be alive when they run.
    HapticFeedback& haptics = services_.haptics;
    services_.mainQueue.asyncAfter(Duration(0.03), [&haptics] { haptics.performLevelChange(); });
    services_.mainQueue.asyncAfter(Duration(0.06), [&haptics] { haptics.performLevelChange(); });
  }
  presser_.press(kTriggerKey, 0, false, KeyDirection::down);
  // Keeps the progress methods from triggering again on later frames of the same stroke.
  services_.keyState.gestureHyperActive = true;
  if (services_.defaults.changeMenuBarIcon().isOn()) setStatusImage("altStatusTemplate");
}

// Runs for every frame that is not a lone live touch, so it has to do no harm when nothing is
// held; the flag makes sure that key up is sent once per key down.
void OneDrawRecognizer::release() {
  if (services_.keyState.gestureHyperActive) {
    services_.keyState.gestureHyperActive = false;
    presser_.press(kTriggerKey, 0, false, KeyDirection::up);
    if (services_.defaults.changeMenuBarIcon().isOn()) {
      setStatusImage(services_.defaults.statusIcon().value() == StatusIcon::hyperIcon
                         ? "HyperStatusTemplate"
                         : "StatusTemplate");
    }
  }
  if (cursorFreeze_.frozen()) cursorFreeze_.unfreeze();
  gestureMatch_ = {};
  initialTouchPos_.reset();
}

void OneDrawRecognizer::setStatusImage(const char* name) {
  StatusItemImage& image = services_.statusImage;
  services_.mainQueue.sync([&image, name] { image.setImage(name); });
}

}  // namespace quintrel
