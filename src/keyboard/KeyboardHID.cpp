/*
 * Listens to raw keyboard values and turns them into held-key state, Hyper and Meh activation,
 * Caps Lock changes and typed keys, as the settings ask. listen opens a HID manager and runs its
 * loop on the HID thread; inputValue puts each value into a pooled task, and process handles it on
 * the main queue. refreshListening starts or stops all this according to isNeeded. When it leaves
 * no listener, or when the pipeline is disabled, releaseHeldKeys clears the held state, because
 * the key-ups that would do so won't be processed.
 */
#include "keyboard/KeyboardHID.h"

#include "base/Runtime.h"
#include "keyboard/BraceKeys.h"
#include "keyboard/CapsLockUse.h"
#include "keyboard/HidRemap.h"
#include "keyboard/HyperActivation.h"
#include "keyboard/SharedKeyState.h"
#include "logging/Logging.h"
#include "ports/AlertPresenter.h"
#include "ports/ApplicationHost.h"
#include "ports/CapsLockControl.h"
#include "ports/CommandRunner.h"
#include "ports/EventPoster.h"
#include "ports/HidSystem.h"
#include "settings/Defaults.h"
#include "settings/TwoButtonAlert.h"

namespace quintrel {
namespace {

// Long enough ago that no "less than N seconds ago" test passes.
constexpr Date kDistantPast{-63113904000.0};
constexpr double kListenInterval = 1.0;
constexpr double kRunLoopReentryInterval = 1.0;
constexpr std::int64_t kAppleVendors[] = {76, 1452};

std::string privilegesMessage(int systemMajorVersion) {
  // macOS 13 renamed System Preferences to System Settings, so the directions differ: version 12
  // gets the old path and 13 the new one.
  const std::string p = systemMajorVersion >= 13
                            ? "System Settings \u2192 Privacy & Security \u2192"
                            : "System Preferences -> Security & Privacy -> Privacy ->";
  return "It appears that the accessibility settings in macOS are out of sync and Quintrel "
         "might not be able to process your input. You can let Quintrel try to reset "
         "privileges itself, or try to manually fix this by performing the following:\n\n"
         "1. Close Quintrel.\n\n"
         "2. In " + p + " Accessibility, disable then remove Quintrel.\n\n"
         "3. In " + p + " Input Monitoring, if Quintrel is there, disable then remove it.\n\n"
         "4. Relaunch Quintrel and enable it as prompted.\n\n"
         "5. If you've performed all of these steps and you still get this message, try "
         "restarting your Mac.";
}

}  // namespace

// A reusable slot that pairs one value with the work item that processes it, so steady typing
// needs no new allocation here for each event.
struct KeyboardHID::ValueTask {
  HidValue value;
  WorkItemHandle item;
};

// hidThread is borrowed and may be null, in which case listen makes a queue of its own on first
// use. The times start in the distant past so that the first Shift press or loop exit never looks
// like a quick repeat.
KeyboardHID::KeyboardHID(KeyboardEnvironment& env, HidRemap& remap, Scheduler* hidThread)
    : env_(env),
      remap_(remap),
      keyPresser_(env.poster),
      hidThread_(hidThread),
      lastListenerStart_(kDistantPast),
      lastShiftDown_(kDistantPast),
      leftShiftDown_(kDistantPast),
      rightShiftDown_(kDistantPast),
      lastRunLoopExit_(kDistantPast.secondsSinceReferenceDate) {
  auto& center = env.runtime.notifications();
  frontmostAppToggle_ = center.subscribe("frontmostAppToggle", [this](const Notification& n) {
    // A notification whose object isn't a bool counts as "not off" and enables processing again.
    const bool* off = std::any_cast<bool>(&n.object);
    disabled_ = off && *off;
    if (disabled_) releaseHeldKeys();
  });
  presetsUpdated_ = center.subscribe("presetsUpdated", [this](auto&) { refreshListening(false); });
}

KeyboardHID::~KeyboardHID() { stopListening(); }

// Each setting whose work is done in process has to appear here, or switching it on alone would
// start no listener.
bool KeyboardHID::isNeeded() const {
  Defaults& d = env_.defaults;
  return d.winRemap().isOn() || d.keyRemap().isOn() || d.executeQuickHyperKey().isOn() ||
         d.seekRemapKeycode().value() != 0 || d.capsSpaceEnter().isOn() ||
         d.capsWasdArrows().isOn() || d.capsHjklArrows().isOn() || d.capsIjklArrows().isOn() ||
         d.capsHomeSymbol().isOn() || d.homeEndLines().isOn() ||
         d.leftRightShiftToCaps().isOn() || d.doubleShiftToCaps().isOn() ||
         d.hyperDeleteToForward().isOn() || d.mehRemap().isOn() || d.shiftToBrace().isOn() ||
         // The paste remap needs the held modifier keys, which only the listener tracks.
         d.pasteRemapped().isOn() ||
         // The driver silences Caps Lock for the software remap; only the listener types it.
         (d.listenerRemap().isOn() && d.capsLockRemapped().isOn());
}

void KeyboardHID::refreshListening(bool restart) {
  if (restart) stopListening();
  const bool needed = isNeeded();
  if (hidManager_ && !needed) {
    stopListening();
  } else if (!hidManager_ && needed) {
    listen();
  }
  // With no listener no key-up will arrive, so a key held at this moment would otherwise stay held
  // for good.
  if (!hidManager_) releaseHeldKeys();
}

void KeyboardHID::listen() {
  const Date now = env_.runtime.clock().now();
  // Rate-limits re-listening while a manager runs; a stopped listener may always start again.
  if (hidManager_ &&
      now.secondsSinceReferenceDate - lastListenerStart_.secondsSinceReferenceDate <
          kListenInterval) {
    return;
  }
  // Retires a manager that is still running, so that two never deliver the same keystroke. It also
  // clears shouldKeepRunLoopGoing_, which is why the flag is set afterwards.
  stopListening();
  shouldKeepRunLoopGoing_ = true;

  std::shared_ptr<HidManager> manager = env_.hid.createManager();
  manager->setDeviceMatching({1, 6});
  // Closures that may run late keep a weak reference to lifetime_ and return early once this
  // object is gone.
  std::weak_ptr<int> alive = lifetime_;
  manager->setInputValueCallback([this, alive](std::uint32_t result, const HidValue& value) {
    if (alive.expired()) return;
    inputValue(result, value);
  });
  const HidResult result = manager->open();
  env_.logging.info("Open: " + std::to_string(static_cast<std::int32_t>(result)));
  if (result == kHidNotPermitted) {
    showPrivilegesAlert("Quintrel has insufficient privileges");
  } else if (result != kHidSuccess) {
    showPrivilegesAlert("Unable to initialize Quintrel");
  }

  if (!hidThread_) {
    ownHidThread_ = env_.runtime.makeSerialQueue("hidQueue");
    hidThread_ = ownHidThread_.get();
  }
  lastListenerStart_ = now;
  hidManager_ = manager;
  // Scheduling attaches the manager to the run loop of the current thread, so it has to happen on
  // the HID thread. run blocks until the loop exits, so the exit observer must be added before it.
  hidThread_->async([this, alive, manager] {
    if (alive.expired()) return;
    manager->scheduleWithCurrentRunLoop();
    InputRunLoop& loop = env_.hid.currentRunLoop();
    loop.addExitObserver([this, alive] {
      if (!alive.expired()) keepAlive();
    });
    loop.run();
  });
}

void KeyboardHID::keepAlive() {
  const double now = env_.runtime.clock().now().secondsSinceReferenceDate;
  // Re-enters the loop only if the last re-entry was more than a second ago. With one at 10.0, an
  // exit at 10.4 is ignored and one at 11.5 starts the loop again, which keeps a loop that ends at
  // once from spinning.
  if (!shouldKeepRunLoopGoing_ || now - lastRunLoopExit_ <= kRunLoopReentryInterval) return;
  std::weak_ptr<int> alive = lifetime_;
  hidThread_->async([this, alive] {
    if (alive.expired()) return;
    InputRunLoop& loop = env_.hid.currentRunLoop();
    if (loop.isWaiting()) return;
    lastRunLoopExit_ = env_.runtime.clock().now().secondsSinceReferenceDate;
    loop.run();
  });
}

void KeyboardHID::stopListening() {
  if (!hidManager_) return;
  // Cleared before the manager is taken down, so that the exit observer doesn't start the loop
  // again.
  shouldKeepRunLoopGoing_ = false;
  std::shared_ptr<HidManager> manager = std::move(hidManager_);
  hidManager_.reset();
  HidSystem& hid = env_.hid;
  // Captures the manager and the HID system but not this, because the destructor also comes
  // through here and the closure may run after the object is gone. The shared pointer keeps the
  // manager alive until it is closed.
  hidThread_->async([manager, &hid] {
    manager->unscheduleFromCurrentRunLoop();
    manager->close();
    hid.currentRunLoop().removeExitObservers();
  });
}

void KeyboardHID::releaseManualCommand() {
  // Posts the key-up only if a Command key-down was posted by hand, so no stray Command release
  // reaches applications.
  if (manualCommandDown_) keyPresser_.press(KeyCode::command, 0, false, KeyDirection::up);
  manualCommandDown_ = false;
}

void KeyboardHID::releaseHeldKeys() {
  SharedKeyState& state = env_.keyState;
  // Hyper and Meh are switched off only if this listener saw their key go down.
  if (hyperKeyHeld_) env_.hyperActivation.setHyperActive(false);
  hyperKeyHeld_.reset();
  releaseManualCommand();
  if (mehKeyHeld_) state.mehActive = false;
  mehKeyHeld_.reset();
  hyperDownTime_.reset();
  state.windowsAltHeld = false;
  state.windowsKeyHeld = false;
  state.capsLockHeld = false;
  state.capsComboFired = false;
  state.heldModifierKeys = ModifierKey{};
}

// Runs as the manager's input callback, and hands both errors and values to the main queue. A
// failed read leads to a new listen call, which does nothing if the running listener started less
// than a second ago.
void KeyboardHID::inputValue(std::uint32_t result, const HidValue& value) {
  if (disabled_) return;
  std::weak_ptr<int> alive = lifetime_;
  if (result != kHidSuccess) {
    env_.logging.info("Keystroke error " + std::to_string(static_cast<std::int32_t>(result)));
    // Listening is main-queue business.
    env_.runtime.mainQueue().async([this, alive] {
      if (!alive.expired()) listen();
    });
    return;
  }
  ValueTask* task = takeValueTask();
  task->value = value;
  env_.runtime.mainQueue().post(task->item);
}

// Takes a free slot or makes a new one. The pool grows to the largest number of values that were
// waiting at once and keeps its slots until this object goes. The mutex is needed because slots
// are taken in the input callback and given back on the main queue.
KeyboardHID::ValueTask* KeyboardHID::takeValueTask() {
  std::lock_guard lock(valueTasksMutex_);
  if (!freeValueTasks_.empty()) {
    ValueTask* task = freeValueTasks_.back();
    freeValueTasks_.pop_back();
    return task;
  }
  auto task = std::make_unique<ValueTask>();
  ValueTask* raw = task.get();
  std::weak_ptr<int> alive = lifetime_;
  raw->item = std::make_shared<WorkItem>([this, alive, raw] {
    if (alive.expired()) return;
    // The value is copied out before the slot is given back, since the next input may overwrite
    // the slot while process is still running.
    const HidValue value = raw->value;
    giveBackValueTask(raw);
    process(value);
  });
  valueTasks_.push_back(std::move(task));
  freeValueTasks_.reserve(valueTasks_.size());  // so that giving back never allocates
  return raw;
}

void KeyboardHID::giveBackValueTask(ValueTask* task) {
  std::lock_guard lock(valueTasksMutex_);
  freeValueTasks_.push_back(task);
}

// Holds one receiver for each usage; a second call for the same usage replaces the first.
void KeyboardHID::setReceiver(HidUsage usage, ButtonReceiver receiver) {
  codesToReceivers_[usage] = std::move(receiver);
}

void KeyboardHID::removeReceiver(HidUsage usage) { codesToReceivers_.erase(usage); }

// The limit itself is excluded: with 0.3 seconds, a press 0.3 seconds ago no longer counts.
bool KeyboardHID::within(const Date& since, double seconds) const {
  return env_.runtime.clock().now().secondsSinceReferenceDate - since.secondsSinceReferenceDate <
         seconds;
}

double KeyboardHID::quickPressTimeout() const {
  return static_cast<double>(env_.defaults.quickPressTimeout().value());
}

void KeyboardHID::process(const HidValue& value) {
  if (disabled_) return;
  Defaults& d = env_.defaults;
  SharedKeyState& state = env_.keyState;
  const Date now = env_.runtime.clock().now();

  if (value.usagePage != HidPage::keyboard) {
    env_.logging.info("Non-keyboard usage " + std::to_string(value.usagePage));
  }
  if (value.elementType != kHidElementTypeButton) {
    env_.logging.info("Non-button type input " + std::to_string(value.elementType));
  }
  const HidUsage usage = value.usage;
  // The two checks above only log; this one decides which usages go further.
  if (!isHandledHidUsage(value.usagePage, usage)) return;
  const bool pressed = value.integerValue == 1;
  // Collected through the branches below and acted on once at the end, so that the quick press can
  // overrule what the Hyper branch asked for.
  bool switchCapsOff = false;

  // Receivers run on their own turn of the main queue.
  if (auto it = codesToReceivers_.find(usage); it != codesToReceivers_.end()) {
    // Copied, because the receiver may be replaced or removed before the queued call runs.
    ButtonReceiver receiver = it->second;
    const ButtonStage stage = buttonStageForValue(value.integerValue);
    env_.runtime.mainQueue().async([receiver, stage] { receiver(stage); });
  }

  // Held modifier keys and the Shift gestures for Caps Lock.
  if (const auto modifier = hidUsageToModifierKey(usage)) {
    ModifierKey held = state.heldModifierKeys;
    if (pressed) {
      if (d.doubleShiftToCaps().isOn()) {
        const bool shift = *modifier == ModifierKey::leftShift ||
                           *modifier == ModifierKey::rightShift;
        // held is still the state before this press, so the gesture counts a Shift only when no
        // other modifier is down. With a doubleShiftTime of 0.3, lone presses at 10.0 and 10.2
        // toggle Caps Lock.
        if (held.isEmpty() && shift) {
          if (within(lastShiftDown_, d.doubleShiftTime().value())) toggleCapsLock();
          lastShiftDown_ = now;
        } else {
          lastShiftDown_ = kDistantPast;
        }
      }
      held.insert(*modifier);
      state.heldModifierKeys = held;
      // held now includes the new key, so this fires on the second Shift of the pair, whichever
      // side came first.
      if (d.leftRightShiftToCaps().isOn() &&
          ((*modifier == ModifierKey::rightShift && held.contains(ModifierKey::leftShift)) ||
           (*modifier == ModifierKey::leftShift && held.contains(ModifierKey::rightShift)))) {
        toggleCapsLock();
      }
    } else {
      held.remove(*modifier);
      state.heldModifierKeys = held;
    }
  } else if (d.doubleShiftToCaps().isOn()) {
    // A non-modifier event between the two Shifts cancels the gesture, whether it is a press or a
    // release.
    lastShiftDown_ = kDistantPast;
  }

  // Windows keyboards: their Alt and Windows keys swap Option and Command at the tap. A release
  // always ends the swap, whatever the setting became meanwhile.
  bool handledAsWindowsKey = false;
  if (!pressed && (usage == HidKey::leftOption || usage == HidKey::rightOption)) {
    state.windowsAltHeld = false;
  } else if (!pressed && (usage == HidKey::leftCommand || usage == HidKey::rightCommand)) {
    state.windowsKeyHeld = false;
  }
  if (d.winRemap().isOn()) {
    // A device that is missing or reports no vendor counts as a non-Apple keyboard and gets the
    // swap.
    bool apple = false;
    if (value.device) {
      if (auto vendor = value.device->integerProperty("VendorID")) {
        for (auto v : kAppleVendors) apple = apple || *vendor == v;
      }
    }
    if (usage == HidKey::leftOption || usage == HidKey::rightOption) {
      state.windowsAltHeld = pressed && !apple;
      handledAsWindowsKey = true;
    } else if (usage == HidKey::leftCommand || usage == HidKey::rightCommand) {
      state.windowsKeyHeld = pressed && !apple;
      handledAsWindowsKey = true;
    }
  }

  if (!handledAsWindowsKey && usage == HidKey::capsLock) {
    state.capsLockHeld = pressed;
    if (!pressed) {
      // A plain press still works as Caps Lock when the key only serves caps-plus.
      if (CapsLockUse::capsPlusUsesCapsLock(d) && !state.capsComboFired) toggleCapsLock();
      // Cleared only after the test above, so that one caps-plus combination suppresses one toggle
      // and the next plain press works again.
      state.capsComboFired = false;
    }
  }

  // The Hyper key.
  const bool hyperKey =
      d.keyRemap().isOn() && static_cast<std::int64_t>(usage) == d.physicalKeycode().value();
  // The second test catches the release of a key that went down as Hyper even if the setting has
  // changed since; otherwise Hyper would stay active.
  if (hyperKey || (!pressed && hyperKeyHeld_ == usage)) {
    if (pressed) {
      hyperKeyHeld_ = usage;
    } else {
      hyperKeyHeld_.reset();
      releaseManualCommand();
    }
    const bool manualKeypress = d.hyperAsCapsLockManualKeypress().isOn();
    if (d.hyperAsCapsLockDisables().isNotOff() && !manualKeypress) {
      env_.logging.debug(std::to_string(usage) + ": " + std::to_string(value.integerValue));
      env_.hyperActivation.setHyperActive(pressed);
    } else if (usage != HidKey::capsLock) {
      env_.hyperActivation.setHyperActive(pressed);
    } else if (pressed) {
      // Hyper becomes active before the Command key-down is posted, because that event passes
      // through the event tap like a typed key. manualCommandDown_ records that a key-up is owed.
      env_.hyperActivation.setHyperActive(true);
      if (manualKeypress) keyPresser_.press(KeyCode::command, 0, false, KeyDirection::down);
      manualCommandDown_ = manualKeypress;
    } else {
      env_.hyperActivation.setHyperActive(false);
      // With this setting off the driver doesn't remap the Hyper key, so the press also switched
      // the lock on; the release takes that back.
      if (!d.hyperAsCapsLockDisables().isNotOff()) switchCapsOff = true;
    }
  }

  // The Meh key.
  const bool mehKey =
      d.mehRemap().isOn() && static_cast<std::int64_t>(usage) == d.mehKeycode().value();
  // As with Hyper, the release is matched against the key that went down, so changing the setting
  // meanwhile can't leave Meh active.
  if (mehKey || (!pressed && mehKeyHeld_ == usage)) {
    mehKeyHeld_ = pressed ? std::optional<HidUsage>(usage) : std::nullopt;
    env_.logging.debug("Meh " + std::to_string(usage) + ": " +
                       std::to_string(value.integerValue));
    state.mehActive = pressed;
  }

  // Quick press, timed on Caps Lock whatever the Hyper key is.
  if (d.executeQuickHyperKey().isOn()) {
    if (usage == HidKey::capsLock && pressed) {
      hyperDownTime_ = now;
    } else if (pressed) {
      // Another key going down means Caps Lock was used in a combination, so its release no longer
      // counts as a quick press.
      hyperDownTime_.reset();
    } else if (usage == HidKey::capsLock) {
      const std::int64_t quickKey = d.quickHyperKeycode().value();
      const bool capsRemapped = remap_.contains(HidKey::capsLock);
      if (hyperDownTime_ && within(*hyperDownTime_, quickPressTimeout())) {
        if (quickKey == KeyCode::capsLock) {
          // With a driver remap the press never reached the lock, so it is toggled here. Without
          // one the press has already toggled it, and clearing switchCapsOff keeps that result.
          if (capsRemapped) toggleCapsLock();
          switchCapsOff = false;
        } else {
          // Without a driver remap the press itself toggled Caps Lock; take that back.
          if (!capsRemapped) switchCapsOff = true;
          // Checked before narrowing to 16 bits, where 65536 would wrap round to 0, the code of a
          // real key.
          if (quickKey >= 0 && quickKey <= UINT16_MAX) {
            const auto code = static_cast<VirtualKeyCode>(quickKey);
            std::weak_ptr<int> alive = lifetime_;
            env_.runtime.mainQueue().async([this, alive, code] {
              if (!alive.expired()) keyPresser_.press(code, 0, true);
            });
          }
        }
      } else if (quickKey == 0 && d.longPressCapsLockTurnsItOff().isOn()) {
        switchCapsOff = true;
      }
    }
  }

  // A lone Shift tap types a brace.
  if (d.shiftToBrace().isOn()) {
    if (usage == HidKey::leftShift) {
      if (pressed) {
        leftShiftDown_ = now;
        // Only the Shift pressed last can type a brace: with left down, right down, left up, right
        // up, the left release does nothing and a quick right release types the right brace.
        rightShiftDown_ = kDistantPast;
      } else if (within(leftShiftDown_, quickPressTimeout())) {
        typeBrace(true);
      }
    } else if (usage == HidKey::rightShift) {
      if (pressed) {
        rightShiftDown_ = now;
        leftShiftDown_ = kDistantPast;
      } else if (within(rightShiftDown_, quickPressTimeout())) {
        typeBrace(false);
      }
    } else if (pressed) {
      // Another key pressed during the hold means Shift was used as a modifier, so typing a
      // capital letter leaves no brace behind.
      leftShiftDown_ = kDistantPast;
      rightShiftDown_ = kDistantPast;
    }
  }

  // Caps Lock typed as another key in software.
  if (d.listenerRemap().isOn() && d.capsLockRemapped().isOn() && usage == HidKey::capsLock) {
    const std::int64_t target = d.capsLockKeycode().value();
    // A target of -1 fails this test, so a Caps Lock that is only silenced types nothing.
    if (target >= 0 && target <= UINT32_MAX) {
      if (auto code = hidUsageToKeyCode(static_cast<HidUsage>(target))) {
        const EventFlags flags =
            env_.poster.currentModifierFlags() & EventFlag::deviceIndependentMask;
        // Down and up follow the physical key, so the replacement can be held. The flags are
        // forced so that an empty set of modifiers is written too.
        keyPresser_.press(*code, flags, false, pressed ? KeyDirection::down : KeyDirection::up,
                          true);
      }
    }
  }

  if (switchCapsOff) switchCapsLockOff();
}

void KeyboardHID::typeBrace(bool left) {
  const BraceKey brace =
      braceKey(env_.defaults.shiftToBraceSelection().value(), left ? BraceSide::left : BraceSide::right);
  keyPresser_.press(brace.keyCode, brace.flags);
}

void KeyboardHID::toggleCapsLock() {
  const auto on = env_.capsLock.readCapsLock();
  // Tests whether the state could be read, not whether the lock is on. An unknown state is left
  // alone, because its opposite can't be worked out.
  if (!on) {
    env_.logging.info("Unable to read the Caps Lock state");
    return;
  }
  if (!env_.capsLock.writeCapsLock(!*on)) env_.logging.info("Unable to set the Caps Lock state");
}

void KeyboardHID::switchCapsLockOff() {
  if (!env_.capsLock.writeCapsLock(false)) env_.logging.info("Unable to set the Caps Lock state");
}

void KeyboardHID::showPrivilegesAlert(const std::string& title) {
  const AlertChoice choice = TwoButtonAlert::run(
      env_.alerts, title, privilegesMessage(env_.application.systemMajorVersion()), "Dismiss",
      "Reset Priviliges & Restart Quintrel", &env_.defaults.suppressInitializationIssue());
  // Only the second button goes on to the reset; any other outcome leaves this process running.
  if (choice != AlertChoice::second) return;
  // The process id and the bundle path reach the shell as positional arguments.
  env_.commands.run("/bin/sh",
                    {"-c",
                     "kill -9 \"$1\"; sleep 3; tccutil reset All com.vantorel.Quintrel; sleep 1; "
                     "open \"$2\"",
                     "sh", std::to_string(env_.application.processId()),
                     env_.application.bundlePath()},
                    true);
}

}  // namespace quintrel
