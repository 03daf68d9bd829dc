#pragma once

#include "keyboard/ModifierKey.h"
#include "keyboard/RelaxedAtomic.h"

namespace quintrel {

// What the HID listener, the event processor and the trackpad gestures tell one another. The
// listener writes on the main thread, gestures on the touch thread, the processor reads on the
// tap thread; every field is one relaxed atomic word. Created zeroed; one per process.
class SharedKeyState {
 public:
  SharedKeyState() = default;
  SharedKeyState(const SharedKeyState&) = delete;
  SharedKeyState& operator=(const SharedKeyState&) = delete;

  // Written through HyperActivation::setHyperActive so that the status icon follows.
  RelaxedAtomic<bool> hyperActive;
  RelaxedAtomic<bool> mehActive;
  RelaxedAtomic<bool> capsLockHeld;
  RelaxedAtomic<bool> capsComboFired;
  RelaxedAtomic<bool> gestureHyperActive;
  RelaxedAtomic<bool> windowsAltHeld;
  RelaxedAtomic<bool> windowsKeyHeld;
  RelaxedAtomic<ModifierKey> heldModifierKeys;

  // Clears every Boolean for a switch of the frontmost application; the held modifier keys
  // stay, since the keys are still physically down. Prefer HyperActivation::resetKeyState,
  // which also puts the status icon back.
  void resetBooleans();
};

}  // namespace quintrel
