#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "keyboard/CapsPlusType.h"
#include "keyboard/InputEvent.h"
#include "keyboard/KeyboardLayoutTables.h"
#include "keyboard/RelaxedAtomic.h"

namespace quintrel {

class Defaults;
class GestureEventSink;
class HyperFlags;
class KeyboardInputSource;
class Logging;
class NotificationCenter;
class SharedKeyState;
class SystemLog;

// Rewrites every event the main event tap delivers: adds the Hyper or Meh set while they are
// engaged, performs caps-plus and the tap-level presets, announces key downs to seek and feeds
// gesture events to the touch pipeline. Never drops an event. Runs on the tap thread and does
// no heap allocation per event (the "keyEvent" announcement aside, which is off by default).
class HyperEventProcessor {
 public:
  // Key codes that natively carry the secondary Fn flag: the arrows and F1 to F20.
  static bool isFnOrArrowKey(VirtualKeyCode keyCode);

  // Built on the main thread. `gestures` may be null when no touch pipeline is attached.
  HyperEventProcessor(NotificationCenter& notifications, Defaults& defaults,
                      SharedKeyState& state, HyperFlags& hyperFlags, Logging& logging,
                      SystemLog& systemLog, KeyboardInputSource& inputSource,
                      GestureEventSink* gestures);
  HyperEventProcessor(const HyperEventProcessor&) = delete;
  HyperEventProcessor& operator=(const HyperEventProcessor&) = delete;

  // Rewrites the event in place. True asks for a relaunch (the zero-touch watchdog).
  bool handleEvent(InputEvent& event);
  // Adds Hyper, Meh or the Windows-keyboard swap to one event.
  void applyHyperOrMeh(InputEvent& event);
  // Applies the enabled caps-plus combinations to a key event; the combinations that matched.
  CapsPlusSet capsPlus(VirtualKeyCode keyCode, InputEvent& event);

  // Re-reads the selected input source. Main thread; the tap thread sees the result at the
  // next key. Called at creation and whenever the input source changes.
  void refreshKeyboardLayout();
  KeyboardLayout keyboardLayout() const { return layout_.load(); }

  // Arms the zero-touch watchdog (after the machine wakes): more than 20 gesture events in a
  // row without touches then ask for a relaunch. Disarmed by the first event with touches.
  void armZeroTouchWatchdog();
  bool afterWake() const { return afterWake_.load(); }

 private:
  void keyPath(InputEvent& event, const ApplicationEvent& view);
  void translateKey(InputEvent& event, const ApplicationEvent& view);
  bool handleGesture(InputEvent& event);

  NotificationCenter& notifications_;
  Defaults& defaults_;
  SharedKeyState& state_;
  HyperFlags& hyperFlags_;
  Logging& logging_;
  SystemLog& systemLog_;
  KeyboardInputSource& inputSource_;
  GestureEventSink* gestures_;

  const bool usePrivateFramework_;
  const std::string keyEventName_{"keyEvent"};
  RelaxedAtomic<KeyboardLayout> layout_{KeyboardLayout::us};
  RelaxedAtomic<bool> afterWake_{false};
  std::int64_t consecutiveZeroTouches_ = 0;  // tap thread only
  // What each held key went out as, so its up (and its repeats) match its down whatever Caps
  // Lock and the modifiers did in between. Tap thread only.
  static constexpr VirtualKeyCode kNotHeld = 0xFFFF;
  std::array<VirtualKeyCode, 128> sentAs_ = [] {
    std::array<VirtualKeyCode, 128> codes{};
    codes.fill(kNotHeld);
    return codes;
  }();
};

}  // namespace quintrel
