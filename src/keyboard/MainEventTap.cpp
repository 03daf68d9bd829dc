/*
 * Runs a system event tap from creation to replacement and feeds its events to the processor. The
 * settings give a mask, createTap builds a tap from it and puts its source on a run loop, and
 * callback then either restores a disabled tap or passes the event on. A true result from the
 * processor relaunches the application. eventTap_ is the handle for enabling and disabling, while
 * runLoopSource_ records what stopTap has to take down.
 */
#include "keyboard/MainEventTap.h"

#include <cstdio>

#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/AlertPresenter.h"
#include "ports/ApplicationHost.h"
#include "ports/CommandRunner.h"
#include "ports/EventTapService.h"
#include "ports/SystemLog.h"
#include "settings/Defaults.h"

namespace quintrel {
namespace {

// Seconds; relaunch hands it to the shell's sleep as "0.2".
constexpr double kProcessorRelaunchDelay = 0.2;

constexpr const char* kTapFailedTitle = "Unable to listen to device input";
constexpr const char* kTapFailedMessage =
    "Quintrel is unable to listen to input from your devices.\n\n"
    "Try removing Quintrel from the list in System Preferences \u2192 Security & Privacy \u2192 "
    "Privacy \u2192 Accessibility.\n\n"
    "Then relaunch Quintrel and check the box in System Preferences again when prompted.\n\n"
    "Quintrel will now close and attempt to open System Preferences for you.";

}  // namespace

MainEventTap::MainEventTap(KeyboardEnvironment& env, GestureEventSink* gestures,
                           Scheduler* thread)
    : env_(env),
      thread_(thread),
      eventProcessor_(env.runtime.notifications(), env.defaults, env.keyState, env.hyperFlags,
                      env.logging, env.systemLog, env.inputSource, gestures) {
  // The mask must be set before any createTap, which returns without a tap while it is 0.
  currentEventMask_ = computeEventMask();
  updateEventMask_ = env.runtime.notifications().subscribe("updateEventMask", [this](auto&) {
    // The mask of an existing tap is not changed in place: the new mask is stored first, then the
    // old tap is stopped and another is created from it.
    currentEventMask_ = computeEventMask();
    stopTap();
    createTap();
  });
  frontmostAppToggle_ =
      env.runtime.notifications().subscribe("frontmostAppToggle", [this](const Notification& n) {
        const bool* off = std::any_cast<bool>(&n.object);
        // A payload that is not a bool is ignored here.
        if (!off) return;
        if (!*off) {
          if (eventTap_) {
            eventTap_->setEnabled(true);
          } else {
            createTap();
          }
        } else if (eventTap_ && eventTap_->isEnabled()) {
          // The tap is only disabled, not released, so switching back on can enable the same one.
          eventTap_->setEnabled(false);
        }
      });
}

MainEventTap::~MainEventTap() = default;

EventMask::Bits MainEventTap::computeEventMask() const {
  Defaults& d = env_.defaults;
  EventMask::Bits mask = EventMask::keyDown | EventMask::keyUp | EventMask::flagsChanged;
  if (d.oneSwipeFromTop().isOn()) mask |= EventMask::gesture;
  if (d.applyToClick().isNotOff()) mask |= EventMask::click;
  if (d.applyToDrag().isOn()) mask |= EventMask::drag;
  if (d.applyToMove().isOn()) mask |= EventMask::mouseMoved;
  if (d.applyToScroll().isOn()) mask |= EventMask::scrollWheel;
  const std::int64_t extra = d.matchingEvents().value();
  if (extra < 0) {
    // A negative mask has no meaning; taking it would switch on every event type.
    env_.logging.warning("matchingEvents is negative (" + std::to_string(extra) +
                         "); extra event types ignored");
  } else {
    // The setting can only add event types: bits chosen above stay set, and 0 adds nothing.
    mask |= static_cast<EventMask::Bits>(extra);
  }
  return mask;
}

void MainEventTap::createTap() {
  if (currentEventMask_ == 0) return;
  std::unique_ptr<EventTap> created = env_.eventTaps.createSessionTap(
      currentEventMask_, [this](EventType type, InputEvent& event) { callback(type, event); });
  if (!created) {
    tapCreationFailed();
    return;
  }
  // Shared ownership lets the queued run loop task, eventTap_ and runLoopSource_ each keep the tap
  // alive, even after eventTap_ has moved on to a newer one.
  std::shared_ptr<EventTap> tap = std::move(created);
  eventTap_ = tap;
  if (thread_) {
    thread_->async([this, tap] {
      tap->addSourceToCurrentRunLoop();
      // Recorded before the run loop starts, because the run call does not return while the loop
      // is running and stopTap needs this value to end it.
      runLoopSource_ = tap;
      tap->setEnabled(true);
      tap->runCurrentRunLoop();
    });
  } else {
    tap->addSourceToCurrentRunLoop();
    runLoopSource_ = tap;
    tap->setEnabled(true);
    // Running the loop from a queued task lets createTap return to its caller first.
    env_.runtime.mainQueue().async([tap] { tap->runCurrentRunLoop(); });
  }
}

void MainEventTap::tapCreationFailed() {
  AlertRequest alert;
  alert.message = kTapFailedTitle;
  alert.informativeText = kTapFailedMessage;
  alert.style = AlertStyle::critical;
  alert.buttonTitles = {"OK"};
  env_.alerts.runModal(alert);
  env_.application.openAccessibilitySettings();
  env_.systemLog.log(SystemLogLevel::error,
                     "com-vantorel-Quintrel Failed to create event tap. Exiting program");
  // Exiting comes last, so the alert, the settings page and the log entry are all dealt with
  // before the process ends.
  env_.application.exitProcess(1);
}

// eventTap_ keeps its value, so hasTap() stays true after a stop and restartListening would enable
// the old tap instead of building one. Follow a stop with createTap when listening should go on.
void MainEventTap::stopTap() {
  // The source belongs to the tap's thread: look at it there, so a stop queued behind a
  // creation that has not run yet still finds the newest source.
  auto stop = [this] {
    // Nothing is recorded before the first tap or after an earlier stop, so a repeated stop does
    // nothing.
    if (!runLoopSource_) return;
    runLoopSource_->invalidateSourceAndStopRunLoop();
    runLoopSource_.reset();
  };
  if (thread_) {
    thread_->async(stop);
  } else {
    stop();
  }
}

void MainEventTap::restartListening() {
  if (!eventTap_) {
    createTap();
    return;
  }
  if (eventTap_->isEnabled()) {
    env_.logging.info("ET already enabled");
  } else {
    env_.logging.info("ET exists. enabling");
    eventTap_->setEnabled(true);
  }
}

void MainEventTap::callback(EventType type, InputEvent& event) {
  // Has to precede the range test, which would otherwise take this notice for a timeout and enable
  // the tap again.
  if (type == EventType::tapDisabledByUserInput) return;
  // On macOS the timeout notice is 0xFFFFFFFE, far above this limit, while ordinary types are
  // small numbers, such as 10 for a key press. Notices carry no input, so they never reach the
  // processor.
  if (static_cast<std::uint32_t>(type) > 0x7FFFFFFEu) {
    env_.logging.info("ET Err, restart listening");
    restartListening();
    return;
  }
  if (eventProcessor_.handleEvent(event)) relaunch(kProcessorRelaunchDelay);
}

// The shell is started before this process terminates, and its sleep gives the old instance time
// to go before open runs. The "sh" argument fills $0, which makes the delay $1 and the bundle path
// $2.
void MainEventTap::relaunch(double delaySeconds) {
  char delay[32];
  std::snprintf(delay, sizeof delay, "%g", delaySeconds);
  // The path and the delay reach the shell as positional arguments, never as shell text.
  env_.commands.run("/bin/sh",
                    {"-c", "sleep \"$1\"; open \"$2\"", "sh", delay, env_.application.bundlePath()},
                    false);
  env_.application.terminate();
}

}  // namespace quintrel
