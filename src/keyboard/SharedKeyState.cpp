/*
 * Clears the flags one store at a time, so another thread may briefly see a mixture.
 */
#include "keyboard/SharedKeyState.h"

namespace quintrel {

void SharedKeyState::resetBooleans() {
  hyperActive = false;
  mehActive = false;
  capsLockHeld = false;
  capsComboFired = false;
  gestureHyperActive = false;
  windowsAltHeld = false;
  windowsKeyHeld = false;
}

}  // namespace quintrel
