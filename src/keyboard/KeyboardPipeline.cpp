/*
 * Builds the remapping, HID and event tap stages in dependency order and starts them in steps.
 * Start applies the key remaps at once, creates the tap at once or after a delay, and refreshes
 * the HID listener on a timer of its own. Delayed steps check lifetime_ before they touch the
 * pipeline.
 */
#include "keyboard/KeyboardPipeline.h"

#include "base/Runtime.h"
#include "keyboard/HyperActivation.h"
#include "ports/KeyboardInputSource.h"
#include "settings/Defaults.h"

namespace quintrel {
namespace {
constexpr double kListenerRefreshDelay = 0.4;
}  // namespace

KeyboardPipeline::KeyboardPipeline(KeyboardEnvironment& env, GestureEventSink* gestures,
                                   Scheduler* sharedQueue)
    : env_(env),
      hidRemap_(env),
      keyRemap_(env, hidRemap_),
      keyboardHID_(env, hidRemap_, sharedQueue),
      mainEventTap_(env, gestures, sharedQueue) {
  std::weak_ptr<int> alive = lifetime_;
  env.inputSource.setChangeHandler([this, alive] {
    if (!alive.expired()) mainEventTap_.eventProcessor().refreshKeyboardLayout();
  });
  frontmostAppToggle_ =
      env.runtime.notifications().subscribe("frontmostAppToggle", [this](const Notification& n) {
        // The cast yields null when the payload is not a bool, and such a notification is handled
        // like switching back on.
        const bool* off = std::any_cast<bool>(&n.object);
        if (off && *off) {
          hidRemap_.clearMapping();
        } else if (hidRemap_.mapping().empty()) {
          keyRemap_.applyKeyRemaps();
        }
        // Runs in both directions, so no key state from before the switch carries over.
        env_.hyperActivation.resetKeyState();
      });
}

KeyboardPipeline::~KeyboardPipeline() { env_.inputSource.setChangeHandler(nullptr); }

void KeyboardPipeline::start(std::function<void()> tapStarted) {
  keyRemap_.applyKeyRemaps();
  std::weak_ptr<int> alive = lifetime_;
  const std::int64_t delay = env_.defaults.touchListenerDelay().value();
  // Zero and negative delays take this branch and create the tap before start returns.
  if (delay < 1) {
    mainEventTap_.createTap();
    if (tapStarted) tapStarted();
  } else {
    env_.runtime.mainQueue().asyncAfter(
        Duration(static_cast<double>(delay)), [this, alive, tapStarted = std::move(tapStarted)] {
          if (alive.expired()) return;
          mainEventTap_.createTap();
          if (tapStarted) tapStarted();
        });
  }
  // The 0.4 seconds count from this call, not from the tap: with a touch delay of 3, the listener
  // is refreshed well before the tap exists.
  env_.runtime.mainQueue().asyncAfter(Duration(kListenerRefreshDelay), [this, alive] {
    if (!alive.expired()) keyboardHID_.refreshListening(false);
  });
}

}  // namespace quintrel
