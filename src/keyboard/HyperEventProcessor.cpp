/*
 * Rewrites keyboard, mouse and other events in place before they travel on, according to the
 * settings and the key state shared with other classes. Key events go through keyPath, which calls
 * translateKey for the new key and flags and remembers what a held key went out as. translateKey
 * tries the Caps Lock combinations, then the paste, delete and Home/End rules, and the first rule
 * that returns ends the search; what is left falls through to applyHyperOrMeh. Gesture events take
 * a separate route to the sink, with a count of empty ones that can ask for a relaunch.
 */
#include "keyboard/HyperEventProcessor.h"

#include <bitset>

#include "base/NotificationCenter.h"
#include "keyboard/GestureEventSink.h"
#include "keyboard/HidUsageTables.h"
#include "keyboard/HyperFlags.h"
#include "keyboard/PasteRemapKeys.h"
#include "keyboard/SharedKeyState.h"
#include "logging/Logging.h"
#include "ports/KeyboardInputSource.h"
#include "ports/SystemLog.h"
#include "settings/Defaults.h"

namespace quintrel {
namespace {

constexpr std::uint16_t kGestureSubtypeSkipped = 6;
constexpr std::int64_t kZeroTouchLimit = 20;

const std::bitset<128> kFnAndArrowKeys = [] {
  std::bitset<128> keys;
  for (VirtualKeyCode code : {KeyCode::leftArrow, KeyCode::rightArrow, KeyCode::downArrow,
                              KeyCode::upArrow}) {
    keys.set(code);
  }
  for (VirtualKeyCode code : KeyCode::functionKeys) keys.set(code);
  return keys;
}();

}  // namespace

bool HyperEventProcessor::isFnOrArrowKey(VirtualKeyCode keyCode) {
  // The size check comes first because bitset::test throws for an index out of range.
  return keyCode < kFnAndArrowKeys.size() && kFnAndArrowKeys.test(keyCode);
}

HyperEventProcessor::HyperEventProcessor(NotificationCenter& notifications, Defaults& defaults,
                                         SharedKeyState& state, HyperFlags& hyperFlags,
                                         Logging& logging, SystemLog& systemLog,
                                         KeyboardInputSource& inputSource,
                                         GestureEventSink* gestures)
    : notifications_(notifications),
      defaults_(defaults),
      state_(state),
      hyperFlags_(hyperFlags),
      logging_(logging),
      systemLog_(systemLog),
      inputSource_(inputSource),
      gestures_(gestures),
      usePrivateFramework_(defaults.usePrivateFramework().value()) {
  refreshKeyboardLayout();
}

void HyperEventProcessor::refreshKeyboardLayout() {
  const auto id = inputSource_.selectedInputSourceId();
  layout_ = KeyboardLayoutTables::layoutForInputSource(
      id ? std::optional<std::string_view>(*id) : std::nullopt);
}

void HyperEventProcessor::armZeroTouchWatchdog() {
  afterWake_ = true;
}

bool HyperEventProcessor::handleEvent(InputEvent& event) {
  const auto view = ApplicationEvent::from(event);
  // The null type and the two tap-disabled types leave here unchanged.
  if (!view) return false;

  switch (event.type) {
    case EventType::keyDown:
      // Posted before the rewrite, so subscribers get the key and modifiers as they arrived.
      if (defaults_.typeToSeek().isOn()) notifications_.post(keyEventName_, *view);
      keyPath(event, *view);
      return false;
    case EventType::keyUp:
      keyPath(event, *view);
      return false;
    case EventType::pressure:
      return false;
    case EventType::gesture:
      return handleGesture(event);
    default:
      applyHyperOrMeh(event);
      return false;
  }
}

bool HyperEventProcessor::handleGesture(InputEvent& event) {
  if (usePrivateFramework_ || event.subtype == kGestureSubtypeSkipped || !gestures_) return false;
  const std::optional<bool> hasTouches = gestures_->trackGestureEvent(event);
  bool relaunch = false;
  // An event for which the tracker produced nothing neither adds to the count nor resets it.
  if (hasTouches && afterWake_) {
    if (*hasTouches) {
      afterWake_ = false;
      // The count is raised before the comparison, so 20 empty events in a row pass and the 21st
      // asks for the relaunch.
      consecutiveZeroTouches_ = 0;
    } else if (++consecutiveZeroTouches_ > kZeroTouchLimit) {
      systemLog_.log(SystemLogLevel::error,
                     "com-vantorel-Quintrel Touches are not being detected. Restarting.");
      // Ask once; the relaunch ends this process.
      afterWake_ = false;
      consecutiveZeroTouches_ = 0;
      relaunch = true;
    }
  }
  if (hasTouches) gestures_->deliverTrackedTouches();
  return relaunch;
}

void HyperEventProcessor::keyPath(InputEvent& event, const ApplicationEvent& view) {
  const VirtualKeyCode keyCode = view.keyCode;
  // Codes from 128 up have no slot in sentAs_, so they are translated without being remembered.
  if (keyCode >= sentAs_.size()) {
    translateKey(event, view);
    return;
  }
  VirtualKeyCode& sentAs = sentAs_[keyCode];
  if (event.type == EventType::keyDown) {
    // A filled slot means that this key went down before and has not come up yet, which marks the
    // event as a repeat.
    const bool repeat = sentAs != kNotHeld;
    translateKey(event, view);
    // A repeat keeps going out as the key it started as.
    if (repeat) event.keyCode = sentAs;
    sentAs = event.keyCode;
    return;
  }
  // The up is translated for its flags, then gets the key code its down had. If Shift+Delete went
  // out as forward Delete and Shift is released first, the up would translate to plain Delete; the
  // slot turns it back into forward Delete.
  translateKey(event, view);
  if (sentAs != kNotHeld) event.keyCode = sentAs;
  sentAs = kNotHeld;
}

void HyperEventProcessor::translateKey(InputEvent& event, const ApplicationEvent& view) {
  const VirtualKeyCode keyCode = view.keyCode;

  if (state_.capsLockHeld) {
    // Saved because a matching combination overwrites the event's flags, and the modifiers held
    // with it may have to be put back.
    const EventFlags before = event.flags;
    const CapsPlusSet result = capsPlus(keyCode, event);
    // Tests the shared flag and not the result, so once a combination has fired, a key that
    // matched nothing also takes this branch while the flag stays set.
    if (state_.capsComboFired) {
      if (result.contains(CapsPlusType::capsSpaceEnter) ||
          result.contains(CapsPlusType::capsHomeSymbol)) {
        return;
      }
      // An arrow arrives here with Fn as its sole flag. applyHyperOrMeh clears Fn, adds the Hyper
      // or Meh set if one is engaged, and then restores Fn because the key is an arrow.
      if (defaults_.applyHyperToCapsArrows().isOn()) {
        applyHyperOrMeh(event);
        return;
      }
      if (state_.hyperActive || state_.mehActive || state_.gestureHyperActive) {
        // The Command that a remapped Caps Lock produces stays behind; Shift and the rest travel.
        event.flags |= before & ~EventFlag::command;
        return;
      }
      if (defaults_.capsLockRemapped().isOn()) {
        const auto target = defaults_.capsLockKeycode().value();
        // The range check keeps the cast to 32 bits from cutting the value. With 224, left
        // Control, the lookup gives 0x40000, so Control is taken out of the saved flags while a
        // held Shift stays.
        if (target >= 0 && target <= UINT32_MAX) {
          if (auto flag = hidUsageToEventFlags(static_cast<HidUsage>(target))) {
            event.flags |= before & ~*flag;
            return;
          }
        }
      }
      event.flags |= before;
      return;
    }
  }

  if (defaults_.pasteRemapped().isOn() && keyCode == KeyCode::v) {
    const ModifierKey held = state_.heldModifierKeys;
    const PasteRemap remap = defaults_.pasteRemap().value();
    // The empty set is a subset of any set, so without the first test a plain V would be rewritten
    // too.
    if (!held.isEmpty() && held.isSubset(pasteRemapAllowedKeys(remap))) {
      event.flags |= EventFlag::option;
      event.flags |= EventFlag::shift;
      return;
    }
    if (state_.hyperActive && remap == PasteRemap::hyper) {
      // Replaces the flags instead of adding to them, and returns before the Hyper set is applied,
      // so Control does not reach the V.
      event.flags = EventFlag::pasteFlags;
      return;
    }
  }

  if (keyCode == KeyCode::deleteKey) {
    constexpr EventFlags ignored =
        EventFlag::capsLock | EventFlag::numericPad | EventFlag::secondaryFn;
    // Lock, keypad and Fn bits must not spoil the exact comparison below: Caps Lock with Shift is
    // 0x30000 and becomes 0x20000, which matches. Shift with Option does not.
    const EventFlags modifiers = view.modifierFlags & ~ignored & EventFlag::deviceIndependentMask;
    if (defaults_.shiftDeleteToForward().isOn() && modifiers == EventFlag::shift) {
      event.keyCode = KeyCode::forwardDelete;
      return;
    }
    // Returning here keeps the Hyper set off the forward Delete.
    if (defaults_.hyperDeleteToForward().isOn() && state_.hyperActive) {
      event.keyCode = KeyCode::forwardDelete;
      return;
    }
  }

  // No return in this block: the rewritten arrow goes on to applyHyperOrMeh, which can still add
  // Hyper or Meh.
  if (defaults_.homeEndLines().isOn()) {
    if (keyCode == KeyCode::home) {
      event.flags |= EventFlag::command;
      event.keyCode = KeyCode::leftArrow;
    } else if (keyCode == KeyCode::end) {
      event.flags |= EventFlag::command;
      event.keyCode = KeyCode::rightArrow;
    }
  }

  applyHyperOrMeh(event);
}

void HyperEventProcessor::applyHyperOrMeh(InputEvent& event) {
  const bool hyper = state_.hyperActive;
  const bool meh = state_.mehActive;
  logging_.debug([hyper, meh] {
    return std::string("hyper: ") + (hyper ? "true" : "false") + ", meh: " +
           (meh ? "true" : "false");
  });

  if (hyper || state_.gestureHyperActive) {
    event.flags = (event.flags & ~EventFlag::hyperClearMask) | hyperFlags_.hyper();
  } else if (meh) {
    event.flags = (event.flags & ~EventFlag::hyperClearMask) | HyperFlags::meh;
  } else {
    // Swaps Command and Option when one of the two keys is held alone: 0x100000 becomes 0x80000
    // for the Windows key. With both or neither held the flags stay as they are.
    const bool windowsKey = state_.windowsKeyHeld;
    const bool windowsAlt = state_.windowsAltHeld;
    if (windowsKey && !windowsAlt) {
      event.flags = (event.flags & ~EventFlag::command) | EventFlag::option;
    } else if (windowsAlt && !windowsKey) {
      event.flags = (event.flags & ~EventFlag::option) | EventFlag::command;
    }
    return;
  }

  // The clear mask took Fn off keys that carry it natively.
  if (event.isKey() && isFnOrArrowKey(event.keyCode)) event.flags |= EventFlag::secondaryFn;
}

CapsPlusSet HyperEventProcessor::capsPlus(VirtualKeyCode keyCode, InputEvent& event) {
  CapsPlusSet result;
  // The checks below compare the original keyCode, so several may match one key. The last match
  // decides the event's key and flags, while the result keeps the types of them all.
  auto fire = [&](CapsPlusType type, VirtualKeyCode to, EventFlags flags) {
    event.keyCode = to;
    event.flags = flags;
    result.insert(type);
    state_.capsComboFired = true;
  };

  if (defaults_.capsSpaceEnter().isOn() && keyCode == KeyCode::space) {
    fire(CapsPlusType::capsSpaceEnter, KeyCode::returnKey, 0);
  }
  // Read once, so the three arrow tables belong to one layout even if the main thread changes it
  // meanwhile.
  const KeyboardLayout layout = layout_;
  struct ArrowStep {
    bool on;
    std::span<const KeyCodePair> table;
    CapsPlusType type;
  };
  const ArrowStep steps[] = {
      {defaults_.capsWasdArrows().isOn(), KeyboardLayoutTables::wasdArrows(layout),
       CapsPlusType::capsWasdArrows},
      {defaults_.capsHjklArrows().isOn(), KeyboardLayoutTables::hjklArrows(layout),
       CapsPlusType::capsHjklArrows},
      {defaults_.capsIjklArrows().isOn(), KeyboardLayoutTables::ijklArrows(layout),
       CapsPlusType::capsIjklArrows},
  };
  for (const auto& step : steps) {
    if (!step.on) continue;
    if (auto arrow = KeyboardLayoutTables::lookup(step.table, keyCode)) {
      fire(step.type, *arrow, EventFlag::secondaryFn);
    }
  }
  if (defaults_.capsHomeSymbol().isOn()) {
    if (auto symbol = KeyboardLayoutTables::lookup(KeyboardLayoutTables::homeRowSymbols(), keyCode)) {
      fire(CapsPlusType::capsHomeSymbol, *symbol, EventFlag::shift);
    }
  }
  return result;
}

}  // namespace quintrel
